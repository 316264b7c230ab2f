#pragma once
// The program's current printer, shared by every print.
class QPrinter;

namespace zq::rt {
QPrinter& programPrinter();
}
