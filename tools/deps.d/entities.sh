# Named character references for the HTML tokenizer: the build generates its table from the
# entity maps this package ships as JSON (lib/maps/entities.json and legacy.json).
npm_fetch entities@2.2.0 "$deps/npm/entities"
