// ExpectSameSettings: every field of two Settings records compared, each
// failure reported by its field's name.
#ifndef ZEK_TESTS_SUPPORT_SETTINGS_EXPECT_H_
#define ZEK_TESTS_SUPPORT_SETTINGS_EXPECT_H_

#include <gtest/gtest.h>

#include "core/settings/settings.h"

namespace zek::testing {

inline void ExpectSameSettings(const Settings& a, const Settings& b) {
  EXPECT_EQ(a.Txt, b.Txt);
  EXPECT_EQ(a.Lnk, b.Lnk);
  EXPECT_EQ(a.Fzy, b.Fzy);
  EXPECT_EQ(a.MxL, b.MxL);
  EXPECT_STREQ(a.DicDir, b.DicDir);
  EXPECT_STREQ(a.DicExt, b.DicExt);
  EXPECT_STREQ(a.FntFace, b.FntFace);
  EXPECT_EQ(a.FntSize, b.FntSize);
  EXPECT_EQ(a.Yom, b.Yom);
  EXPECT_EQ(a.Dfl, b.Dfl);
  EXPECT_EQ(a.Clp, b.Clp);
  EXPECT_EQ(a.Prv, b.Prv);
}

}  // namespace zek::testing

#endif  // ZEK_TESTS_SUPPORT_SETTINGS_EXPECT_H_
