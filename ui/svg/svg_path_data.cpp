/*
 * Reads SVG path data into a PathData in one left-to-right pass, tracking the current point, the
 * subpath's start, the control points that smooth S and T segments reflect, and whether the
 * subpath was just closed. Each command reads its numbers through small lambdas that turn relative
 * coordinates into absolute ones against the point where the command began. When numbers follow
 * without a new letter, the previous command repeats. On the first bad number or command, parsing
 * stops with ok false and error_offset set, and the path built so far is returned.
 */
#include "ui/svg/svg_path_data.h"

#include "ui/svg/svg_values.h"

namespace velmora::ui::svg {

namespace {

// The command letters; any other character is read as a number belonging to the current command.
bool is_command(char c) {
  switch (c) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'H':
    case 'h':
    case 'V':
    case 'v':
    case 'C':
    case 'c':
    case 'S':
    case 's':
    case 'Q':
    case 'q':
    case 'T':
    case 't':
    case 'A':
    case 'a':
    case 'Z':
    case 'z':
      return true;
    default:
      return false;
  }
}

// An arc flag: a single '0' or '1', which may touch the next number ("a1 1 0 00.5.5").
bool scan_flag(std::string_view s, std::size_t& pos, bool& out) {
  skip_spaces(s, pos);
  if (pos < s.size() && (s[pos] == '0' || s[pos] == '1')) {
    out = s[pos] == '1';
    ++pos;
    skip_separator(s, pos);
    return true;
  }
  return false;
}

}  // namespace

PathDataResult parse_path_data(std::string_view d) {
  PathDataResult r;
  PathData& path = r.path;
  std::size_t pos = 0;
  Offset current, subpath_start;
  // The control point the next smooth curve reflects, when the previous segment had one.
  Offset last_cubic_ctrl, last_quad_ctrl;
  // These flags say whether last_*_ctrl comes from the segment just before. Every other command
  // clears them, so a lone S or T uses the current point as its first control point.
  bool have_cubic_ctrl = false, have_quad_ctrl = false;
  bool closed = false;  // a segment after "z" starts from the subpath's start
  char command = 0;
  // Records pos as it stands after the lambdas have advanced it, and returns r together with the
  // segments already appended.
  auto fail = [&]() {
    r.ok = false;
    r.error_offset = pos;
    return r;
  };

  skip_spaces(d, pos);
  while (pos < d.size()) {
    skip_spaces(d, pos);
    if (pos >= d.size()) break;
    std::size_t command_at = pos;
    if (is_command(d[pos])) {
      command = d[pos++];
    } else if (command == 0) {
      return fail();  // numbers before any command
    } else if (command == 'Z' || command == 'z') {
      return fail();  // "z" takes no numbers
    }
    // The first command must be a move.
    if (path.empty() && command != 'M' && command != 'm') {
      // Points the error at the offending command letter rather than past it, e.g. offset 0 for
      // "L5 5".
      pos = command_at;
      return fail();
    }
    // Lowercase letters are relative.
    const bool rel = command >= 'a' && command <= 'z';
    // The base is taken once per command occurrence, so for "c" all three points are relative to
    // the point before the curve, not to each other.
    const Offset base = rel ? current : Offset{};
    auto num = [&](double& v) {
      auto n = scan_number(d, pos);
      if (!n) return false;
      v = *n;
      skip_separator(d, pos);
      return true;
    };
    auto pt = [&](Offset& p) {
      double x, y;
      if (!num(x) || !num(y)) return false;
      p = base + Offset{x, y};
      return true;
    };
    // After z the next segment starts at the subpath's start, but the closed subpath has ended in
    // PathData, so a move_to is inserted first. For example, "M0 0 L10 0 z L5 5" gives move(0,0),
    // line(10,0), close, move(0,0), line(5,5).
    auto begin_segment = [&]() {
      if (closed) {
        path.move_to(current);
        closed = false;
      }
    };

    switch (command) {
      case 'M':
      case 'm': {
        Offset p;
        if (!pt(p)) return fail();
        path.move_to(p);
        current = subpath_start = p;
        closed = false;
        have_cubic_ctrl = have_quad_ctrl = false;
        // Further pairs are lines.
        command = rel ? 'l' : 'L';
        continue;
      }
      case 'Z':
      case 'z':
        // Avoids a second close for "zz".
        if (!closed) path.close();
        current = subpath_start;
        closed = true;
        have_cubic_ctrl = have_quad_ctrl = false;
        // Lets a comma follow z.
        skip_separator(d, pos);
        continue;
      case 'L':
      case 'l': {
        Offset p;
        if (!pt(p)) return fail();
        begin_segment();
        path.line_to(p);
        current = p;
        have_cubic_ctrl = have_quad_ctrl = false;
        break;
      }
      case 'H':
      case 'h': {
        double x;
        if (!num(x)) return fail();
        begin_segment();
        // H keeps y, and h adds to x: from (5,3), "h4" goes to (9,3).
        current = {rel ? current.dx + x : x, current.dy};
        path.line_to(current);
        have_cubic_ctrl = have_quad_ctrl = false;
        break;
      }
      case 'V':
      case 'v': {
        double y;
        if (!num(y)) return fail();
        begin_segment();
        current = {current.dx, rel ? current.dy + y : y};
        path.line_to(current);
        have_cubic_ctrl = have_quad_ctrl = false;
        break;
      }
      case 'C':
      case 'c': {
        Offset c1, c2, p;
        if (!pt(c1) || !pt(c2) || !pt(p)) return fail();
        begin_segment();
        path.cubic_to(c1, c2, p);
        last_cubic_ctrl = c2;
        have_cubic_ctrl = true;
        have_quad_ctrl = false;
        current = p;
        break;
      }
      case 'S':
      case 's': {
        Offset c2, p;
        if (!pt(c2) || !pt(p)) return fail();
        begin_segment();
        // Reflects the previous second control point through the current point: with current
        // (10,0) and last c2 (8,-2), c1 becomes (12,2).
        Offset c1 = have_cubic_ctrl ? current * 2 - last_cubic_ctrl : current;
        path.cubic_to(c1, c2, p);
        last_cubic_ctrl = c2;
        have_cubic_ctrl = true;
        have_quad_ctrl = false;
        current = p;
        break;
      }
      case 'Q':
      case 'q': {
        Offset c, p;
        if (!pt(c) || !pt(p)) return fail();
        begin_segment();
        path.quad_to(c, p);
        last_quad_ctrl = c;
        have_quad_ctrl = true;
        have_cubic_ctrl = false;
        current = p;
        break;
      }
      case 'T':
      case 't': {
        Offset p;
        if (!pt(p)) return fail();
        begin_segment();
        // The reflected point is stored, so a chain of T segments keeps reflecting each one.
        Offset c = have_quad_ctrl ? current * 2 - last_quad_ctrl : current;
        path.quad_to(c, p);
        last_quad_ctrl = c;
        have_quad_ctrl = true;
        have_cubic_ctrl = false;
        current = p;
        break;
      }
      case 'A':
      case 'a': {
        double rx, ry, rotation;
        bool large = false, sweep = false;
        Offset p;
        if (!num(rx) || !num(ry) || !num(rotation) || !scan_flag(d, pos, large) ||
            !scan_flag(d, pos, sweep) || !pt(p)) {
          return fail();
        }
        begin_segment();
        // Zero radii and equal end points are handled inside append_arc.
        append_arc(path, current, rx, ry, rotation, large, sweep, p);
        current = p;
        have_cubic_ctrl = have_quad_ctrl = false;
        break;
      }
      default:
        return fail();
    }
  }
  // Running out of text is success; ok keeps its default true.
  return r;
}

}  // namespace velmora::ui::svg
