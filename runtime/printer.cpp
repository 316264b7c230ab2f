/*
 * Creates the shared high-resolution printer on first request and keeps it.
 */
#include "runtime/printer.h"

#include <QPrinter>

namespace zq::rt {

QPrinter& programPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

}  // namespace zq::rt
