// The variable of a run's key: exactly the two spellings of each key, nothing for the rest.
#include "base/variable.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

TEST(Variable, KeysOfTheTwoVariables) {
  const struct {
    const char* key;
    std::optional<Variable> variable;
  } cases[] = {
      {"PCP", Variable::precipitation},
      {"pcp", Variable::precipitation},
      {"TMP", Variable::temperature},
      {"tmp", Variable::temperature},
      {"Pcp", std::nullopt},
      {"pcP", std::nullopt},
      {"TMp", std::nullopt},
      {"pc", std::nullopt},
      {"pcp ", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"tp", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(variable_of_key(c.key), c.variable) << "'" << c.key << "'";
  for (const Variable v : {Variable::precipitation, Variable::temperature}) {
    EXPECT_EQ(variable_of_key(variable_key(v)), v);
    EXPECT_EQ(variable_of_key(file_key(v)), v);
  }
}

}  // namespace
}  // namespace quillmere
