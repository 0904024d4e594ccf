# The Debian package: `cpack -G DEB` in the build folder makes kelvana_<version>_<arch>.deb of
# what `cmake --install` puts under /usr.
set(CPACK_PACKAGE_NAME kelvana)
set(CPACK_PACKAGE_VENDOR Morbrook)
set(CPACK_PACKAGE_CONTACT "Kelvana developers <kelvana@morbrook.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal diary with a calendar, ratings and pictures")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kelvana keeps one diary entry per day and user: a title, a formatted text, three ratings, "
    "a day colour and a picture of the day. A month calendar marks the days with entries; the "
    "texts of several years can be searched, listed and printed as a report.")
set(CPACK_PACKAGE_VERSION ${KELVANA_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${KELVANA_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (Qt, SQLite, libsodium, libjpeg, Hunspell) come from
# dpkg-shlibdeps; Hunspell is named as well, so that the package says what the spelling needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libhunspell-1.7-0")
# The fonts that the window's layout was measured with; xdg-open for links and files; Qt's own
# dialogs in the language of the script; the spelling dictionaries of the four languages.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-liberation, fonts-dejavu-core, xdg-utils, qt6-translations-l10n, hunspell-en-us, hunspell-de-de, hunspell-fr, hunspell-es")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")

include(CPack)
