// Base fixture for unit tests on the scripted knowledge-base double: every
// test starts from an empty script and an empty log.
#ifndef TAVRIN_TESTS_DOUBLE_SCRIPTED_TEST_H_
#define TAVRIN_TESTS_DOUBLE_SCRIPTED_TEST_H_

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "def_builder.h"
#include "scripted_kb.h"
#include "tavrin_ws_api_peer.h"

namespace tavrin_test {

class ScriptedTest : public ::testing::Test {
 protected:
  using Peer = TavrinWsApiTestPeer;
  void SetUp() override { Script().Reset(); }
  void TearDown() override { Script().Reset(); }
  CTAVRIN_WS_API api_;
};

}  // namespace tavrin_test

#endif  // TAVRIN_TESTS_DOUBLE_SCRIPTED_TEST_H_
