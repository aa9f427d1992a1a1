# The standard icon font (Apache-2.0) and its code-point list, as this registry package ships
# them under dist/fonts/. Only the two files are kept; the build copies the font into the
# Windows build's asset folder and the native tests read both from here.
icons_dir="$deps/material-icons"
if [ ! -f "$icons_dir/MaterialIcons-Regular.ttf" ] || [ ! -f "$icons_dir/MaterialIcons-Regular.json" ]; then
  npm_fetch material-design-icons-iconfont@6.7.0 "$deps/npm/material-design-icons-iconfont"
  icons_src="$deps/npm/material-design-icons-iconfont/dist/fonts"
  # The code points compiled into the toolkit were taken from exactly this font.
  echo "29c11fa532ebb58db7ef59c860e4eb935bc2921a8654172d8e889e51f85c6004  $icons_src/MaterialIcons-Regular.ttf" |
    sha256sum --check --quiet || { echo "install-deps: unexpected icon font in $icons_src"; exit 1; }
  mkdir -p "$icons_dir"
  cp "$icons_src/MaterialIcons-Regular.ttf" "$icons_src/MaterialIcons-Regular.json" "$icons_dir/"
  # The rest of the package (documentation site, other font formats) is not needed.
  rm -rf "$deps/npm/material-design-icons-iconfont"
fi
