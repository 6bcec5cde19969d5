// Malformed knowledge-base texts with the exact message each gives, shared
// by the loader's tests and the tests of parsing in pieces (which must name
// every fault as one pass does, wherever the pieces are cut).
#ifndef TAVRIN_TESTS_KB_BAD_KB_FILES_H_
#define TAVRIN_TESTS_KB_BAD_KB_FILES_H_

#include <string>
#include <vector>

namespace tavrin::kb::testing {

// Pairs small knowledge-base texts with the diagnostic each must produce, from bad syntax and
// undeclared names through hypernym cycles, tree size, labels, sense numbers and encoding to the
// counts and end lines. BadFiles() builds the table on its first call and gives every caller the
// same constant vector, while WideDefinition() generates the one text that is too long to write by
// hand. Nothing here parses anything: a test has to load each text itself and compare the outcome.
// Every expected message starts with "t.kb", so the text must be parsed under that file name or no
// comparison can match.
struct BadFile {
  // Points at a string literal in the table, so nothing has to free it and it stays valid for the
  // whole run. It plays no part in the input or the expected message; it only tells the cases
  // apart.
  const char* name;
  // The complete input, where a trailing newline matters: "concept" alone is reported as "found
  // end of file", while a bare "role" followed by a newline is "found end of line". Some texts
  // hold raw bytes through hex escapes. Such an escape takes in every hex digit after it, so a
  // letter from a to f or a digit that follows one needs a separate literal. An embedded zero byte
  // would end the text early, because the string is built from a plain literal.
  std::string text;
  std::string message;
};

// Makes a flat tree of one root and the given number of children, so it has children + 1 nodes: 63
// children reach the limit of 64 and 64 children are the smallest number to pass it. Zero or a
// negative number gives "a ()", which is a different fault, the one in the "empty parentheses"
// case.
inline std::string WideDefinition(int children) {
  // Declaring the concept keeps an undeclared name from being the fault that is found. The length
  // of the second line's start also matters: "entry w n = a (" has 15 characters, so the first
  // child stands at column 16, the base of the column in the "65 nodes" message.
  std::string text = "concept a\nentry w n = a (";
  // Only the first child goes without a separator, so each later one starts three characters after
  // the one before, and child i, counted from 0, is at column 16 + 3 * i. With 64 children the
  // last has i = 63 and stands at 16 + 189 = 205, the column where the 65th node is reported.
  // Changing the separator's width means changing that sum too.
  for (int i = 0; i < children; ++i) text += i ? ", a" : "a";
  // Closing the parenthesis and the line leaves the node count as the only thing wrong. For two
  // children the whole second line reads "entry w n = a (a, a)".
  return text + ")\n";
}

// Callers get a reference to shared data, so they should bind it by reference too; a plain copy
// would duplicate every string. Being inline, the function can be included by several test sources
// of one program and they still share a single table.
inline const std::vector<BadFile>& BadFiles() {
  // Built on the first call, so it doesn't depend on the initialization order of other globals.
  // Fields are filled by position, and text and message are both strings: swapping them, or
  // dropping the comma between them so that the literals join, still compiles. The full keyword
  // list is spelled out in two messages and the list of sections in two others, so a new keyword
  // or section has to be added in both. Where a count is wrong and the end line is missing as
  // well, the count is the fault expected, as in "fewer entries than declared"; "counts line
  // without an end line" therefore declares a correct count.
  static const std::vector<BadFile> cases = {
      {"missing name", "concept",
       "t.kb:1:8: found end of file, expected a concept name"},
      {"role line without a name", "role\nconcept a\nentry w n = a\n",
       "t.kb:1:5: found end of line, expected a role name"},
      {"unknown keyword", "concept a\nconcpet b",
       "t.kb:2:1: found 'concpet', expected a keyword (role, concept, frame, "
       "entry, synonyms, antonyms, converses, uses, counts, separator, form, suffix, "
       "sense, glosswords, link, end)"},
      {"junk after concept", "concept a b",
       "t.kb:1:11: found 'b', expected ':' and a hypernym, or end of line"},
      {"missing hypernym", "concept a :\n",
       "t.kb:1:12: found end of line, expected the name of the hypernym"},
      {"missing part of speech", "concept a\nentry w = a",
       "t.kb:2:9: found '=', expected a part of speech after the word"},
      {"missing equals", "concept a\nentry w n a",
       "t.kb:2:11: found 'a', expected '=' and the definition"},
      {"unclosed parenthesis", "concept a\nentry w n = a (a",
       "t.kb:2:17: found end of file, expected ',' or ')'"},
      {"empty parentheses", "concept a\nentry w n = a ()",
       "t.kb:2:16: found ')', expected a role or concept name"},
      {"junk after tree", "concept a\nentry w n = a a",
       "t.kb:2:15: found 'a', expected end of line"},
      {"role on the root", "role r\nconcept a\nentry w n = r: a",
       "t.kb:3:13: role 'r' on the root, expected the main concept (the root "
       "takes no role)"},
      {"undeclared concept", "concept a\nentry w n = a (b)",
       "t.kb:2:16: undeclared concept 'b', expected a name declared by a "
       "'concept' line"},
      {"undeclared role", "concept a\nentry w n = a (r: a)",
       "t.kb:2:16: undeclared role 'r', expected a name declared by a 'role' "
       "line"},
      {"undeclared hypernym", "concept a : top",
       "t.kb:1:13: undeclared concept 'top', expected a name declared by a "
       "'concept' line"},
      {"role used as concept", "role r\nconcept a\nentry w n = a (r: r)",
       "t.kb:3:19: 'r' is a role (line 1), expected a concept"},
      {"concept used as role before its declaration",
       "entry w n = a (a: a)\nconcept a",
       "t.kb:1:16: 'a' is used as a concept at line 1, expected a concept"},
      {"declared as the other kind after use",
       "entry w n = a (r: a)\nconcept a\nconcept r",
       "t.kb:3:9: 'r' declared as a concept but used as a role at line 1, "
       "expected a role"},
      {"duplicate concept", "concept a\nconcept b\nconcept a",
       "t.kb:3:9: duplicate name 'a', already declared as a concept at line "
       "1; expected a new name"},
      {"name both role and concept", "concept a\nrole b a",
       "t.kb:2:8: duplicate name 'a', already declared as a concept at line "
       "1; expected a new name"},
      {"hypernym cycle",
       "concept top\nconcept a : b\nconcept b : c\n"
       "concept c : a",
       "t.kb:2:9: hypernym cycle 'a' : 'b' : 'c' : 'a', expected every chain "
       "of hypernyms to end at a root concept"},
      {"concept its own hypernym", "concept a : a",
       "t.kb:1:9: hypernym cycle 'a' : 'a', expected every chain of hypernyms "
       "to end at a root concept"},
      {"65 nodes", WideDefinition(64),
       "t.kb:2:" + std::to_string(16 + 63 * 3) +
           ": definition has more than 64 nodes, expected at most 64"},
      {"undefined label", "concept a\nentry w n = a (a *x)",
       "t.kb:2:19: undefined label 'x', expected a label set with '&x' in "
       "the same tree"},
      {"duplicate label", "concept a\nentry w n = a &x (a &x)",
       "t.kb:2:22: duplicate label 'x', expected each label once per tree"},
      {"self link", "concept a\nentry w n = a &x *x",
       "t.kb:2:19: node linked to itself, expected the label of another node"},
      {"second frame", "concept a\nframe a = a\nframe a = a",
       "t.kb:3:7: second frame for 'a', expected one frame per concept"},
      {"frame of a role", "role r\nframe r = r",
       "t.kb:2:7: 'r' is a role (line 1), expected a concept"},
      {"ambiguous word",
       "concept a\nentry w n = a\nentry w v = a\nentry u n = a\nsynonyms w u",
       "t.kb:5:10: word 'w' has 2 entries, expected 'w@1' to 'w@2'"},
      {"sense out of range",
       "concept a\nentry w n = a\nentry w v = a\nentry u n = a\n"
       "synonyms w@3 u",
       "t.kb:5:10: word 'w' has 2 entries, expected a sense number from 1 to "
       "2"},
      {"bad sense number", "concept a\nentry w n = a\nsynonyms w@x w",
       "t.kb:3:12: found 'x', expected a sense number from 1 after '@'"},
      {"sense number 0", "concept a\nentry w n = a\nentry u n = a\nsynonyms w@0 u",
       "t.kb:4:12: found '0', expected a sense number from 1 after '@'"},
      {"sense number of seven digits",
       "concept a\nentry w n = a\nentry u n = a\nsynonyms w@1000000 u",
       "t.kb:4:12: found '1000000', expected a sense number from 1 after '@'"},
      {"unknown word", "concept a\nentry w n = a\nantonyms w v",
       "t.kb:3:12: unknown word 'v', expected a word declared by an 'entry' "
       "line"},
      {"lonely synonym", "concept a\nentry w n = a\nsynonyms w\n",
       "t.kb:3:11: found end of line after 1 entry, expected at least two "
       "entries"},
      {"three antonyms",
       "concept a\nentry u n = a\nentry v n = a\nentry w n = a\n"
       "antonyms u v w",
       "t.kb:5:14: found a third entry, expected exactly two entries in "
       "antonyms"},
      {"entry twice in a group", "concept a\nentry w n = a\nsynonyms w w",
       "t.kb:3:12: entry 'w' named twice, expected distinct entries"},
      {"entry in two synonym groups",
       "concept a\nentry u n = a\nentry v n = a\nentry w n = a\n"
       "synonyms u v\nsynonyms w v@1",
       "t.kb:6:12: entry 'v' is already in the synonym group of line 5, "
       "expected each entry in at most one synonym group"},
      {"invalid UTF-8 byte", "concept a\nconcept b\xff",
       "t.kb:2:10: invalid UTF-8 byte 0xFF, expected UTF-8 text"},
      {"column counts characters", "concept \xe5\x90\xa6\xff",
       "t.kb:1:10: invalid UTF-8 byte 0xFF, expected UTF-8 text"},
      {"truncated sequence", "concept \xe5\x90",
       "t.kb:1:9: invalid UTF-8 byte 0xE5, expected UTF-8 text"},
      {"overlong form", "concept \xc0\xaf",
       "t.kb:1:9: invalid UTF-8 byte 0xC0, expected UTF-8 text"},
      {"surrogate", "# \xed\xa0\x80\n",
       "t.kb:1:3: invalid UTF-8 byte 0xED, expected UTF-8 text"},
      {"control character", "concept a\x01",
       "t.kb:1:10: unexpected control character 0x01"},
      {"unterminated quote", "concept \"abc\nconcept b",
       "t.kb:1:9: unterminated quoted name, expected '\"' before the end of "
       "the line"},
      {"quote cut by the end of the file", "concept a\nconcept \"abc",
       "t.kb:2:9: unterminated quoted name, expected '\"' before the end of "
       "the file"},
      {"unknown escape", "concept \"a\\n\"",
       "t.kb:1:11: unknown escape in a quoted name, expected '\\\"' or "
       "'\\\\'"},
      {"control character in a quoted name", "concept \"a\x02\" \"b\"",
       "t.kb:1:11: unexpected control character 0x02 in a quoted name"},
      {"link mark without a label", "concept a\nentry w n = a (a *)",
       "t.kb:2:19: found ')', expected a label after '*'"},
      {"label mark without a label", "concept a\nentry w n = a &\n",
       "t.kb:2:16: found end of line, expected a label after '&'"},
      {"empty quoted role", "role \"\"\nconcept a\n",
       "t.kb:1:6: empty name, expected a role name"},
      {"suffix rule without '='", "concept a\nentry w n = a\nsuffix n s\n",
       "t.kb:3:11: found end of line, expected '=' and what replaces the "
       "suffix (nothing to remove it)"},
      {"link between senses of a file without senses",
       "concept a\nentry w n = a\nlink hypernym w.n.01 w.n.02\n",
       "t.kb:3:15: unknown sense 'w.n.01', expected a name given by a 'sense' "
       "line"},
      {"empty quoted name", "concept \"\"",
       "t.kb:1:9: empty name, expected a concept name"},
      {"counts line after a statement", "concept a\ncounts concepts 1",
       "t.kb:2:1: counts line after other statements, expected it before "
       "every other statement of the file"},
      {"second counts line", "counts concepts 1\ncounts entries 0",
       "t.kb:2:1: second counts line, expected at most one counts line"},
      {"empty counts line", "# made by hand\ncounts\nconcept a",
       "t.kb:2:7: found end of line, expected a section (roles, concepts, "
       "frames, entries, synonyms, antonyms, converses, forms, suffixes)"},
      {"unknown section", "counts concept 1\nconcept a",
       "t.kb:1:8: found 'concept', expected a section (roles, concepts, "
       "frames, entries, synonyms, antonyms, converses, forms, suffixes)"},
      {"section counted twice", "counts entries 1 entries 1",
       "t.kb:1:18: 'entries' counted twice, expected each section at most "
       "once"},
      {"count not a number", "counts entries -1",
       "t.kb:1:16: found '-1', expected the number of entries after "
       "'entries'"},
      {"count too long", "counts entries 12345678901",
       "t.kb:1:16: found '12345678901', expected the number of entries after "
       "'entries'"},
      {"fewer entries than declared",
       "counts concepts 1 entries 3\nconcept a\nentry w n = a\n",
       "t.kb:1:19: the file holds 1 entry where its counts line declares 3; "
       "the file is probably cut short (an interrupted write or copy), "
       "expected 3 entries"},
      {"more entries than declared",
       "counts entries 0\nconcept a\nentry w n = a\n",
       "t.kb:1:8: the file holds 1 entry where its counts line declares 0, "
       "expected 0 entries (a counts line left from an earlier version of the "
       "file?)"},
      {"pairs cut off before a syntax error could show",
       "counts converses 1 antonyms 2\nconcept a\nentry u n = a\n"
       "entry v n = a\nconverses u v\n",
       "t.kb:1:20: the file holds 0 antonym pairs where its counts line "
       "declares 2; the file is probably cut short (an interrupted write or "
       "copy), expected 2 antonym pairs"},
      {"quoted keyword is a name", "\"concept\" a",
       "t.kb:1:1: found name \"concept\", expected a keyword (role, concept, "
       "frame, entry, synonyms, antonyms, converses, uses, counts, separator, form, "
       "suffix, sense, glosswords, link, end)"},
      {"counts line without an end line",
       "counts entries 1\nconcept a\nentry w n = a\n",
       "t.kb:4:1: end of file without the end line that a file with a counts "
       "line (line 1) closes with; the file is probably cut short (an "
       "interrupted write or copy), expected the line 'end' after the last "
       "statement"},
      {"statement after the end line",
       "concept a\nend\n# comments may follow\n\nentry w n = a\n",
       "t.kb:5:1: statement after the end line (line 2), expected the end "
       "line to be the last statement of the file"},
      {"second end line", "counts concepts 1\nconcept a\nend\nend",
       "t.kb:4:1: statement after the end line (line 3), expected the end "
       "line to be the last statement of the file"},
      {"end line with more on it", "concept a\nend a\n",
       "t.kb:2:5: found 'a', expected end of line"},
  };
  // The table lives until the program ends, so references to its cases stay valid after the call.
  // It is const, so one test can't change what a later one in the same process reads.
  return cases;
}

}  // namespace tavrin::kb::testing

#endif  // TAVRIN_TESTS_KB_BAD_KB_FILES_H_
