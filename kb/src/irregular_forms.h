// The irregular forms of a knowledge base: for each inflected form, the
// lines that give it, in file order, each with its part of speech and base
// forms. Held in four arrays (the bytes, spans into them, the lines, the
// inflected forms in byte order for a binary search) rather than a map of
// vectors of strings: WordNet's 4,536 form lines take a few allocations
// instead of some thousands.
#ifndef TAVRIN_KB_SRC_IRREGULAR_FORMS_H_
#define TAVRIN_KB_SRC_IRREGULAR_FORMS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::kb {

class IrregularForms {
  struct Span {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  struct LineData {
    Span pos;
    std::uint32_t first_base = 0;
    std::uint32_t base_count = 0;
  };

 public:
  // One line: a part of speech and its base forms.
  class Line {
   public:
    std::string_view pos() const { return forms_->View(line_->pos); }
    std::size_t base_count() const { return line_->base_count; }
    std::string_view base(std::size_t i) const {
      return forms_->View(forms_->BaseAt(line_->first_base + i));
    }

   private:
    friend class IrregularForms;
    Line(const IrregularForms* forms, const LineData* line)
        : forms_(forms), line_(line) {}
    const IrregularForms* forms_;
    const LineData* line_;
  };

  // Adds a line for `inflected`; the lines of one inflected form keep the
  // order they are added in.
  template <typename Strings>
  void Add(std::string_view inflected, std::string_view pos,
           const Strings& bases) {
    LineData line;
    line.pos = Keep(pos);
    line.first_base = static_cast<std::uint32_t>(bases_.size());
    for (const auto& base : bases) bases_.push_back(Keep(base));
    line.base_count =
        static_cast<std::uint32_t>(bases_.size()) - line.first_base;
    lines_.push_back(line);
    line_inflected_.push_back(Keep(inflected));
  }
  // Room for `lines` lines of `bytes` bytes in all, so that adding them
  // does not copy the tables over as they grow.
  void Reserve(std::size_t lines, std::size_t bytes) {
    text_.reserve(bytes);
    bases_.reserve(lines);
    lines_.reserve(lines);
    line_inflected_.reserve(lines);
  }
  // Groups the lines by inflected form, in byte order, once every line is
  // added; look-ups need it.
  void Finish();

  // The distinct inflected forms, in byte order (after Finish).
  std::size_t size() const { return in_place_ ? place_keys_ : keys_.size(); }
  std::string_view Inflected(std::size_t k) const {
    return View(KeyAt(k).inflected);
  }
  std::size_t LineCount(std::size_t k) const { return KeyAt(k).line_count; }
  Line LineOf(std::size_t k, std::size_t i) const {
    return Line(this, &LineAt(KeyAt(k).first_line + i));
  }
  // Index of `inflected` among the inflected forms; size() when absent.
  std::size_t Find(std::string_view inflected) const;
  // Bytes kept so far; spans count them in 32 bits, so the caller keeps
  // this below 4 GiB (a text file is, and an image reader checks).
  std::size_t bytes() const { return Text().size(); }

  // The finished tables as they lie in memory (the bytes, the spans of the
  // base forms, the lines, the inflected forms), for an image to hold, and
  // tables read back from one: Take uses them where they lie when they are
  // aligned for their types (the caller keeps them alive, as an image keeps
  // its bytes), else copies them in whole, and checks that they hold
  // together (every span within the bytes, every line's bases within their
  // table, the inflected forms strictly in byte order with their lines one
  // run after another, `lines` lines in all); on failure it sets `*what`
  // and leaves these forms empty.
  struct Tables {
    std::string_view text, bases, lines, keys;
  };
  Tables Raw() const;
  // The same forms added afresh in byte order of the inflected forms, as
  // an image of an older format reads them: tables of one layout, however
  // these were filled, so that one knowledge base gives one image.
  IrregularForms InKeyOrder() const;
  bool Take(const Tables& tables, std::size_t lines, const char** what);
  // The alignment tables need to be used in place.
  static constexpr std::size_t kTableAlignment = 4;

 private:
  struct Key {
    Span inflected;
    std::uint32_t first_line = 0;
    std::uint32_t line_count = 0;
  };
  std::string_view Text() const {
    return in_place_ ? place_text_ : std::string_view(text_);
  }
  std::string_view View(Span span) const {
    return Text().substr(span.offset, span.size);
  }
  const Span& BaseAt(std::size_t i) const {
    return in_place_ ? place_base_data_[i] : bases_[i];
  }
  const LineData& LineAt(std::size_t i) const {
    return in_place_ ? place_line_data_[i] : lines_[i];
  }
  const Key& KeyAt(std::size_t k) const {
    return in_place_ ? place_key_data_[k] : keys_[k];
  }
  std::size_t BaseCount() const {
    return in_place_ ? place_bases_ : bases_.size();
  }
  std::size_t LineTotal() const {
    return in_place_ ? place_lines_ : lines_.size();
  }
  Span Keep(std::string_view bytes) {
    const Span span{static_cast<std::uint32_t>(text_.size()),
                    static_cast<std::uint32_t>(bytes.size())};
    text_.append(bytes);
    return span;
  }

  std::string text_;
  std::vector<Span> bases_;
  std::vector<LineData> lines_;
  std::vector<Key> keys_;
  // While lines are added: the inflected form of each line.
  std::vector<Span> line_inflected_;
  // Tables used where an image holds them (Take), instead of the above.
  bool in_place_ = false;
  std::string_view place_text_;
  const Span* place_base_data_ = nullptr;
  const LineData* place_line_data_ = nullptr;
  const Key* place_key_data_ = nullptr;
  std::size_t place_bases_ = 0;
  std::size_t place_lines_ = 0;
  std::size_t place_keys_ = 0;
};

}  // namespace tavrin::kb

#endif  // TAVRIN_KB_SRC_IRREGULAR_FORMS_H_
