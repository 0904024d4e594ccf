# Build settings shared by every target of the project.
add_library(kelvana_settings INTERFACE)
target_compile_features(kelvana_settings INTERFACE cxx_std_20)
target_compile_options(kelvana_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(kelvana_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER)
