/*
 * Parses an SVG transform list into one Matrix. Each loop pass reads a name made only of ASCII
 * letters and a parenthesised list of at most six numbers. It builds that transform and multiplies
 * it onto the right of the running result, so transforms combine in the order written. A malformed
 * name, a missing parenthesis, a bad number, a seventh argument or a wrong argument count rejects
 * the whole list; empty text leaves the default-constructed Matrix.
 */
#include "ui/svg/svg_transform.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "ui/svg/svg_values.h"

namespace velmora::ui::svg {

std::optional<Matrix> parse_transform(std::string_view s) {
  Matrix m;
  std::size_t pos = 0;
  while (true) {
    skip_separator(s, pos);
    if (pos >= s.size()) break;
    std::size_t name_start = pos;
    while (pos < s.size() && ((s[pos] >= 'a' && s[pos] <= 'z') || (s[pos] >= 'A' && s[pos] <= 'Z')))
      ++pos;
    std::string_view name = s.substr(name_start, pos - name_start);
    skip_spaces(s, pos);
    if (name.empty() || pos >= s.size() || s[pos] != '(') return std::nullopt;
    ++pos;
    std::vector<double> args;
    while (true) {
      skip_spaces(s, pos);
      if (pos < s.size() && s[pos] == ')') break;
      auto v = scan_number(s, pos);
      // A seventh number fails here before it is stored, so args never holds more than six.
      if (!v || args.size() >= 6) return std::nullopt;
      args.push_back(*v);
      skip_separator(s, pos);
    }
    ++pos;  // ')'
    const std::size_t n = args.size();
    const double deg = std::numbers::pi / 180;
    Matrix t;
    if (name == "matrix" && n == 6) {
      t = {args[0], args[1], args[2], args[3], args[4], args[5]};
    } else if (name == "translate" && (n == 1 || n == 2)) {
      t = Matrix::translation(args[0], n == 2 ? args[1] : 0);
    } else if (name == "scale" && (n == 1 || n == 2)) {
      t = Matrix::scaling(args[0], n == 2 ? args[1] : args[0]);
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      t = Matrix::rotation(args[0] * deg);
      if (n == 3) {
        // Rotating about (cx, cy) moves the centre to the origin, rotates, then moves it back;
        // rotate(90 10 0) keeps the point (10, 0) fixed.
        t = Matrix::translation(args[1], args[2]) * t * Matrix::translation(-args[1], -args[2]);
      }
    } else if (name == "skewX" && n == 1) {
      // In matrix()'s a–f argument order, the tangent lands in c for skewX and in b for skewY
      // below.
      t = {1, 0, std::tan(args[0] * deg), 1, 0, 0};
    } else if (name == "skewY" && n == 1) {
      t = {1, std::tan(args[0] * deg), 0, 1, 0, 0};
    } else {
      return std::nullopt;
    }
    m = m * t;
  }
  return m;
}

}  // namespace velmora::ui::svg
