# The browser build (emscripten): the same sources as the native one, with the few platform files that
# differ swapped in by qr_platform_sources and small fallbacks for the older C++ library.
set(QR_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
# The page preloads the content here; the code's default content root points at it.
set(QR_CONTENT_SOURCE_DIR "${QR_CONTENT_DIR}")
set(QR_CONTENT_DIR "/content")

# <coroutine>, std::bit_cast and floating-point from_chars/to_chars, where the library lacks them.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/runtime/compat/web)
# Coroutine symmetric transfer needs tail calls; the code uses exceptions, as wasm's own (JavaScript ones
# would route every call that may throw through the page's script). Only the coroutines' own
# (mandatory) tail calls are kept: clang 14 turns ordinary sibling calls into wasm tail calls that pass
# structs by pointer into the caller's frame, which the tail call has already given up. clang 14 also
# finds the coroutine types under std::experimental and warns that it will stop looking there.
add_compile_options(-fwasm-exceptions -mtail-call -fno-optimize-sibling-calls -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)

# Header-only JSON from the machine's own package, copied by scripts/web so no host header path is seen.
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${QR_WEB_JSON_INCLUDE}" INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${QR_WEB_JSON_INCLUDE}")
  set(nlohmann_json_FOUND TRUE)
endif()

# The libraries are static-only builds: their configs define only the -static targets.
find_package(SDL2 CONFIG REQUIRED)
foreach(lib SDL2_image SDL2_ttf)
  find_package(${lib} CONFIG REQUIRED)
  if(TARGET ${lib}::${lib}-static AND NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# The page: the game as index.html with its files in site/, content and font preloaded.
function(qr_web_site target)
  set(site ${CMAKE_BINARY_DIR}/site)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${site})
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  # SDL's audio and timers call these from their page scripts; the port would have brought them in.
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=4194304 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${QR_WEB_DIR}/library-funcs.json -sEXPORTED_FUNCTIONS=[_main,_qr_page_command,_qr_page_visibility]
    -sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,FS,addRunDependency,removeRunDependency]
    "SHELL:--shell-file ${QR_WEB_DIR}/shell.html" "SHELL:--preload-file ${QR_CONTENT_SOURCE_DIR}@/content"
    "SHELL:--preload-file ${font}@${font}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QR_WEB_DIR}/shell.html)
endfunction()
