// What input methods on Linux produce where the Windows code page 932 table
// expects another character: the Unicode forms the JIS standard names, as
// opposed to the Windows table's full-width forms (81 60 is U+FF5E there).
// Both converters write them as the code page 932 characters they stand for.
#ifndef ZEK_PLATFORM_CP932_INPUT_VARIANTS_H_
#define ZEK_PLATFORM_CP932_INPUT_VARIANTS_H_

namespace zek {

struct InputMethodVariant {
  char32_t code_point;
  char cp932[2];
};

inline constexpr InputMethodVariant kInputMethodVariants[] = {
    {0x301C, {'\x81', '\x60'}},  // WAVE DASH
    {0x2016, {'\x81', '\x61'}},  // DOUBLE VERTICAL LINE
    {0x2212, {'\x81', '\x7C'}},  // MINUS SIGN
    {0x00A2, {'\x81', '\x91'}},  // CENT SIGN
    {0x00A3, {'\x81', '\x92'}},  // POUND SIGN
    {0x00AC, {'\x81', '\xCA'}},  // NOT SIGN
};

// The code page 932 form of an input-method variant, or null.
inline const char* InputMethodVariantBytes(char32_t c) {
  for (const InputMethodVariant& v : kInputMethodVariants) {
    if (v.code_point == c) return v.cp932;
  }
  return nullptr;
}

}  // namespace zek

#endif  // ZEK_PLATFORM_CP932_INPUT_VARIANTS_H_
