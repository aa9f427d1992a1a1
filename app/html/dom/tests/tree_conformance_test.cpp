// Runs every tree-construction case of the public suite with scripting off (cases marked for
// scripting on are skipped) and prints the pass rate per file. Every file passes in full, so any
// regression fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "html/dom/parser.h"
#include "html/dom/utf8.h"
#include "html/tests/conformance_suite.h"
#include "tree_dump.h"

namespace velmora::html {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] const auto* const kSuite =
    testing::requireSuite(fs::path(VELMORA_TESTDATA_DIR) / "html5lib-tests" / "tree-construction");

// Holds one case: the input text, an optional fragment context such as "svg path", the expected
// dump with a newline after every line, and the 1-based line of its #data header for messages.
struct Case {
  std::string data, fragment_context, expected;
  bool script_on = false;
  int line = 0;
};

std::vector<Case> read_cases(const fs::path& file) {
  // Binary mode keeps CR bytes in the data as written, so the parser sees them.
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<Case> cases;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i] != "#data") {
      ++i;
      continue;
    }
    Case c;
    c.line = static_cast<int>(i + 1);
    std::string section;
    std::vector<std::string> data, doc;
    for (++i; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      // A #data line ends the case only after a blank line inside #document; anywhere else it is
      // kept as content of the current section. The outer loop then starts the next case at this
      // same line.
      if (l == "#data" && section == "#document" && !doc.empty() && doc.back().empty()) break;
      // Section headers; lines under #errors and #new-errors are dropped because no branch below
      // collects them.
      if (l == "#errors" || l == "#new-errors" || l == "#document-fragment" || l == "#document" ||
          l == "#script-off" || l == "#script-on") {
        section = l;
        if (l == "#script-on") c.script_on = true;
        continue;
      }
      if (section.empty())
        data.push_back(l);
      else if (section == "#document-fragment")
        c.fragment_context = l;
      else if (section == "#document")
        doc.push_back(l);
    }
    while (!doc.empty() && doc.back().empty()) doc.pop_back();
    // Data lines are joined without a trailing newline: the lines a and b give "a", a newline,
    // "b".
    for (std::size_t k = 0; k < data.size(); ++k) c.data += (k ? "\n" : "") + data[k];
    // Every expected line keeps its newline, the form dump_tree produces.
    for (const auto& l : doc) c.expected += l + "\n";
    cases.push_back(std::move(c));
  }
  return cases;
}

std::string run_case(const Case& c) {
  ParseOptions options;
  // An empty context means a whole document; otherwise the context names the element the fragment
  // is parsed under.
  if (c.fragment_context.empty()) return testing::dump_tree(*parse_document(c.data, options));
  Namespace ns = Namespace::kHtml;
  std::string name = c.fragment_context;
  // A "svg " or "math " prefix picks the namespace and is stripped: "svg path" gives an SVG
  // element named path.
  if (name.starts_with("svg ")) {
    ns = Namespace::kSvg;
    name = name.substr(4);
  } else if (name.starts_with("math ")) {
    ns = Namespace::kMathMl;
    name = name.substr(5);
  }
  // The context element stays alive on the stack through both the parse and the dump below.
  Element context(ns, name);
  return testing::dump_tree(*parse_fragment(c.data, &context, options));
}

TEST(HtmlTreeConformance, AllFilesScriptingOff) {
  const fs::path dir = fs::path(VELMORA_TESTDATA_DIR) / "html5lib-tests" / "tree-construction";
  ASSERT_TRUE(fs::exists(dir)) << dir;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".dat") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  int total = 0, passed_total = 0;
  std::ostringstream failures;
  for (const auto& f : files) {
    int run = 0, passed = 0;
    for (const Case& c : read_cases(f)) {
      // Scripting-on cases are skipped and left out of the totals.
      if (c.script_on) continue;
      ++run;
      std::string got = run_case(c);
      if (got == c.expected) {
        ++passed;
        continue;
      }
      // Failures build up in a suite-like form for the optional file written at the end.
      failures << f.filename().string() << ":" << c.line << "\n#data\n"
               << c.data << "\n#expected\n"
               << c.expected << "#got\n"
               << got << "\n";
      ADD_FAILURE() << f.filename() << ":" << c.line << "\n"
                    << c.data << "\nexpected:\n"
                    << c.expected << "got:\n"
                    << got;
    }
    total += run;
    passed_total += passed;
    std::cout << "tree-construction " << f.filename().string() << ": " << passed << "/" << run
              << "\n";
  }
  std::cout << "tree-construction total: " << passed_total << "/" << total << "\n";
  // When VELMORA_TREE_FAILURES names a path, all collected failures are written to it.
  if (const char* out = std::getenv("VELMORA_TREE_FAILURES")) {
    std::ofstream(out) << failures.str();
  }
}

}  // namespace
}  // namespace velmora::html
