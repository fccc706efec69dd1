# The .deb: `cpack -G DEB` in any build tree; it installs under /usr, as a
# Debian package does (scripts/check-package.sh builds and checks it).
# Its dependencies are what dpkg-shlibdeps finds the programs linked against,
# plus what they need at run time that no library names: python3 for
# zek-import and a Japanese font for the windows.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zek")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Qo.")
set(CPACK_PACKAGE_CONTACT "${ZEK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look words up in a folder of Japanese dictionary files")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "text")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3, fonts-ipafont-gothic | fonts-japanese-gothic")
# Without it the dialogs' standard texts (Edit menus, the file and font
# dialogs) read in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# libeb16: zek-import loads it only to read an EPWING book.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "edict, enamdict, libeb16")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
# The extended description; CPack indents its lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ZEK looks words up in a folder tree of plain-text Japanese dictionary files
(Shift_JIS, code page 932) and lists every entry whose headword contains the
term, optionally also its body text and link targets, with a fuzzy mode in
which full-width and half-width forms, hiragana and katakana, letter case and
dash variants compare equal.

The package holds the desktop program zek (Qt 6), the command-line tool
zek-search and zek-import, which makes dictionary files from EDICT and
EDICT2 files (such as those of the edict and enamdict packages) and from
tab-separated word lists.")

include(CPack)
