# The standard icon font, fetched by tools/install-deps.sh (tools/deps.d/icons.sh) into the deps
# cache: the native tests read it from there, and the Windows build copies it into the asset
# folder of the installed layout (out/data/assets/fonts) and of the probe (out/probe/...).
# Included by every folder that needs it; the variables are set in each including folder.

set(VELMORA_ICON_FONT_DIR ${VELMORA_DEPS_DIR}/material-icons CACHE PATH
    "Folder with MaterialIcons-Regular.ttf and its code-point list")
set(VELMORA_ICON_FONT_FILE ${VELMORA_ICON_FONT_DIR}/MaterialIcons-Regular.ttf)
set(VELMORA_ICON_CODEPOINTS_FILE ${VELMORA_ICON_FONT_DIR}/MaterialIcons-Regular.json)

# velmora_icon_font_asset(TARGET data_dir): TARGET copies the font to data_dir/assets/fonts.
function(velmora_icon_font_asset target data_dir)
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_dir}/assets/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELMORA_ICON_FONT_FILE} ${data_dir}/assets/fonts/
    COMMENT "Installing the icon font into ${data_dir}/assets/fonts")
endfunction()

if(NOT TARGET velmora_icon_font)
  if(NOT EXISTS ${VELMORA_ICON_FONT_FILE})
    message(WARNING "Icon font missing in ${VELMORA_ICON_FONT_DIR}: run tools/install-deps.sh")
  endif()
  if(WIN32)
    velmora_icon_font_asset(velmora_icon_font ${VELMORA_OUT_DIR}/data)
  else()
    add_custom_target(velmora_icon_font)
  endif()
endif()
