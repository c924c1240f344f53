// The parameter classes are registered for the whole run, as at program start.
#include <gtest/gtest.h>

#include "params/params_classes.h"

namespace {

class EditorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { tavrilon::RegisterParameterClasses(); }
  void TearDown() override { tavrilon::UnregisterParameterClasses(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EditorEnvironment);

}  // namespace
