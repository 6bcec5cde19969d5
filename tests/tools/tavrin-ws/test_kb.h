// test_kb.h - the small knowledge base the end-to-end tests run on.
#ifndef TAVRIN_TESTS_CLI_TEST_KB_H_
#define TAVRIN_TESTS_CLI_TEST_KB_H_

namespace tavrin_test {

// Entries in file order (entry numbers 0 to 15). doctor, physician and 医生
// share one definition, as do car and automobile; bank has two senses; hot /
// cold and buy / sell are root-only pairs that the index can answer, well /
// unwell an antonym pair it cannot (unwell has more than its root).
inline constexpr char kTestKb[] = R"(# Knowledge base of the command-line tests.
role agent patient CoEvent MaterialOf adjunct location

concept thing
concept animate : thing
concept human : animate
concept artifact : thing
concept vehicle : artifact
concept car : vehicle
concept bus : vehicle
concept truck : vehicle
concept place : thing
concept shore : place
concept river : place
concept institution : thing
concept event
concept cure : event
concept buy : event
concept sell : event
concept attribute
concept hot : attribute
concept cold : attribute
concept healthy : attribute
concept neg|否

entry doctor n = human (agent: cure)
entry physician n = human (agent: cure)
entry 医生 n = human (agent: cure)
entry patient n = human (patient: cure)
entry car n = car
entry automobile n = car
entry bus n = bus
entry truck n = truck
entry bank n = shore (location: river)
entry bank n = institution
entry buy v = buy
entry sell v = sell
entry hot adj = hot
entry cold adj = cold
entry well adj = healthy
entry unwell adj = healthy (adjunct: neg|否)

synonyms doctor physician 医生
synonyms car automobile
antonyms hot cold
antonyms well unwell
converses buy sell
)";

inline constexpr int kTestKbEntries = 16;

}  // namespace tavrin_test

#endif  // TAVRIN_TESTS_CLI_TEST_KB_H_
