// The variable of a run's key: exactly the two spellings of each key, nothing for the rest; in a
// file name, where quillmere reads it.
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

TEST(Variable, KeyOfAFileNameInItsLastPathComponent) {
  const struct {
    const char* path;
    std::optional<Variable> variable;
  } cases[] = {
      {"glb_2017_pcp.grb", Variable::precipitation},
      {"glb_2017_TMP.grb", Variable::temperature},
      {"../data/glb_2017_tmp.grb", Variable::temperature},
      {"/data/glb_2017_pcp", Variable::precipitation},  // 12 characters
      {"glb_2017_tmpx.grb", Variable::temperature},     // read by position
      {"glb_2017_pc", std::nullopt},
      {"data/glb_2017_tmp/x.grb", std::nullopt},  // a folder's name says nothing
      {"tmp_2017_tmp/glb_2017_xyz.grb", std::nullopt},
      {"era5_2017_tp.grb", std::nullopt},
      {"t2m_2017.grb", std::nullopt},
      {"glb_2017_Tmp.grb", std::nullopt},
      {"", std::nullopt},
      {"/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(variable_of_file_name(c.path), c.variable) << "'" << c.path << "'";
}

}  // namespace
}  // namespace quillmere
