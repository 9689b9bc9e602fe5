# Run at install time: sets TESSARIN_XDG_DATA_DIR to the data folder where desktops look for menu
# entries and icons. A program folder under /opt is not searched by desktops, so the entry and
# icon then go to /usr/local/share; any other prefix keeps them under <prefix>/share.
# Set TESSARIN_XDG_DATA_DIR (cmake -D … or the environment) to choose another place.
if(NOT TESSARIN_XDG_DATA_DIR AND DEFINED ENV{TESSARIN_XDG_DATA_DIR})
  set(TESSARIN_XDG_DATA_DIR "$ENV{TESSARIN_XDG_DATA_DIR}")
endif()
if(NOT TESSARIN_XDG_DATA_DIR)
  if(CMAKE_INSTALL_PREFIX MATCHES "^/opt(/|$)")
    set(TESSARIN_XDG_DATA_DIR "/usr/local/share")
  else()
    set(TESSARIN_XDG_DATA_DIR "${CMAKE_INSTALL_PREFIX}/share")
  endif()
endif()
