# Settings every target of the project compiles with.
add_library(keyrank_compile_settings INTERFACE)

target_compile_features(keyrank_compile_settings INTERFACE cxx_std_20)

target_compile_definitions(keyrank_compile_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_KEYWORDS
    QT_NO_FOREACH
    QT_USE_QSTRINGBUILDER
    QT_STRICT_ITERATORS)

if(MSVC)
    target_compile_options(keyrank_compile_settings INTERFACE /W4 /utf-8 /permissive-)
    if(KEYRANK_WERROR)
        target_compile_options(keyrank_compile_settings INTERFACE /WX)
    endif()
else()
    target_compile_options(keyrank_compile_settings INTERFACE -Wall -Wextra -Wpedantic)
    if(KEYRANK_WERROR)
        target_compile_options(keyrank_compile_settings INTERFACE -Werror)
    endif()
endif()

if(KEYRANK_SANITIZE AND NOT MSVC)
    target_compile_options(keyrank_compile_settings INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(keyrank_compile_settings INTERFACE -fsanitize=address,undefined)
endif()
