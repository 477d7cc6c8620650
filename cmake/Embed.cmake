# embed_file(TARGET INPUT SYMBOL): compiles INPUT's bytes into TARGET as the
# EmbeddedFile SYMBOL (the struct in toolkit/embedded_file.h).
function(embed_file target input symbol)
  get_filename_component(name "${input}" NAME)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS "${input}" ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

# embed_picture(TARGET INPUT SYMBOL [RLE]): like embed_file, with the picture
# turned into raw pixel data first, so the program shows it without decoding
# it; with RLE, into run-length encoded pixel data, a fraction of the size,
# which the program unpacks.
find_program(GDK_PIXBUF_PIXDATA gdk-pixbuf-pixdata REQUIRED)
function(embed_picture target input symbol)
  cmake_parse_arguments(PARSE_ARGV 3 picture "RLE" "" "")
  set(encoding)
  if(picture_RLE)
    set(encoding --rle)
  endif()
  get_filename_component(name "${input}" NAME)
  set(pixdata "${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.pixdata")
  add_custom_command(
    OUTPUT "${pixdata}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/embedded"
    COMMAND ${GDK_PIXBUF_PIXDATA} ${encoding} "${input}" "${pixdata}"
    DEPENDS "${input}"
    COMMENT "Converting ${name} to pixel data"
    VERBATIM)
  embed_file(${target} "${pixdata}" ${symbol})
endfunction()
