/*
 * Builds a window's field descriptions one call at a time: each method fills a FieldDesc for one
 * kind of field and passes it to add(), which appends it to d.fields under the current page.
 * Members a method does not name keep their defaults.
 */
#include "framework/fieldadder.h"

#include "platform/text/literal.h"

namespace zq::fw {

// Overwrites f.page, so set page before adding. The returned reference allows further settings,
// but use it before the next add, as a growing list may move its elements.
FieldDesc& FieldAdder::add(FieldDesc f) {
    f.page = page;
    d.fields << std::move(f);
    return d.fields.back();
}

FieldDesc& FieldAdder::input(const char* column, const QString& caption, int col, bool phrase) {
    return add({.column = s(column), .caption = caption, .col = col, .phrase = phrase});
}

FieldDesc& FieldAdder::lookup(const char* column, const QString& caption, const char* window, const char* table,
                              const char* tag, const char* code, int col) {
    return add({.column = s(column), .caption = caption, .control = Control::Lookup, .col = col,
                .lookup = {s(window), s(table), s(tag), s(code)}});
}

FieldDesc& FieldAdder::combo(const char* column, const QString& caption, const char* items, int col) {
    return add({.column = s(column), .caption = caption, .control = Control::Combo, .col = col, .items = s(items)});
}

// Has a name instead of a column and is unbound, unlike total(), which is locked too but names its
// column.
FieldDesc& FieldAdder::shown(const char* name, const QString& caption, int col, bool beside) {
    return add({.caption = caption, .col = col, .beside = beside, .locked = true, .name = s(name), .unbound = true});
}

FieldDesc& FieldAdder::total(const char* column, const QString& caption, const QString& picture, int col) {
    return add({.column = s(column), .caption = caption, .col = col, .locked = true, .picture = picture});
}

FieldDesc& FieldAdder::memo(const char* column, bool phrase) {
    return add({.column = s(column), .control = Control::Memo, .phrase = phrase});
}

FieldDesc& FieldAdder::image(const char* column) { return add({.column = s(column), .control = Control::Picture}); }

}  // namespace zq::fw
