# Warnings, floating-point discipline and sanitizers, applied per target so
# that CMAKE_CXX_FLAGS stays the user's.
function(tavrin_target_options target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /fp:precise)
  else()
    # -ffp-contract=off: the score is specified operation by operation in
    # double precision; a fused multiply-add would change its last bits.
    target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off)
  endif()
  if(TAVRIN_SANITIZE STREQUAL "address")
    target_compile_options(${target} PRIVATE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(TAVRIN_SANITIZE STREQUAL "thread")
    target_compile_options(${target} PRIVATE -fsanitize=thread
        -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  elseif(NOT TAVRIN_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TAVRIN_SANITIZE must be empty, address or thread")
  endif()
endfunction()
