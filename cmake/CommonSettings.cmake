# Build options shared by every target of the project (compiler warnings and Qt's strict
# definitions). Named kelvana_build_options so it is not mistaken for src/settings.
add_library(kelvana_build_options INTERFACE)
target_compile_features(kelvana_build_options INTERFACE cxx_std_20)
target_compile_options(kelvana_build_options INTERFACE
    -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
    -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
target_compile_definitions(kelvana_build_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_STRICT_ITERATORS
    QT_USE_QSTRINGBUILDER)
