#pragma once
// Fields of a record window's description, one call each: every call adds
// a field to the description on the adder's page (0: the header above the
// pages) and answers it, for what is particular to that field.
#include <QString>

#include "framework/recordwindow.h"

namespace zq::fw {

struct FieldAdder {
    RecordDesc& d;
    int page = 0;

    // A typed field; `phrase`: a double-click appends a phrase.
    FieldDesc& input(const char* column, const QString& caption, int col = 0, bool phrase = false);
    // A code checked against `table` (in the order of `tag`, its code column
    // `code`), picked from `window` on F2.
    FieldDesc& lookup(const char* column, const QString& caption, const char* window, const char* table,
                      const char* tag, const char* code, int col = 0);
    // A drop-down list of the values of `items` ("table.column", or
    // "table.column,name" with each name beside its code).
    FieldDesc& combo(const char* column, const QString& caption, const char* items, int col = 0);
    // A display of a name read from elsewhere, beside the field before it.
    FieldDesc& shown(const char* name, const QString& caption, int col = 0, bool beside = true);
    // A total shown by `picture`, not typed.
    FieldDesc& total(const char* column, const QString& caption, const QString& picture, int col = 0);
    // A text over the page, without caption; `phrase` as for input.
    FieldDesc& memo(const char* column, bool phrase = true);
    // A picture path with its preview, without caption.
    FieldDesc& image(const char* column);

private:
    FieldDesc& add(FieldDesc f);
};

}  // namespace zq::fw
