/*
 * Collects the identifiers a layout's expressions and scripts use and works out from them what a
 * run has to supply. layoutNames() feeds the code strings of bands, groups, variables and
 * relations into one Names. layoutReads() takes that result, adds the keys of the relations that
 * are read, and subtracts what the layout or the script engine defines. What remains becomes the
 * plain names, the sources and the fields per source.
 */
#include "platform/report/names.h"

#include <QSet>

namespace zq::report {

namespace detail {

Names layoutNames(const Layout& l, bool pagination) {
    Names names;
    auto band = [&](const Band& b) {
        names.scan(b.printWhen);
        names.scan(b.script);
        for (const Item& it : b.items) {
            // Stretching texts decide the breaks; lines and boxes are drawn
            // while counting too, so their conditions run then.
            const bool counted = (it.stretch && (it.kind == ItemKind::Text || it.kind == ItemKind::Field)) ||
                                 it.kind == ItemKind::Line || it.kind == ItemKind::Box;
            if (pagination && !counted) continue;
            names.scan(it.printWhen);
            names.scan(it.expr);
        }
    };
    for (const LayoutBand& b : layoutBands()) band(l.*b.band);
    for (const Group& g : l.groups) {
        // Group and variable expressions are scanned whatever `pagination` says; the flag leaves
        // out only uncounted items and relation keys.
        names.scan(g.expr);
        band(g.header);
        band(g.footer);
    }
    for (const Variable& v : l.variables) {
        names.scan(v.init);
        names.scan(v.expr);
    }
    if (!pagination)
        for (const Relation& r : l.relations) names.scan(r.key);
    return names;
}

bool isWord(const QString& name) {
    static const QSet<QString> words = {
        "break", "case", "catch", "const", "continue", "default", "delete", "do", "else", "false", "finally",
        "for", "function", "if", "in", "instanceof", "let", "new", "null", "return", "switch", "this", "throw",
        "true", "try", "typeof", "var", "void", "while", "of", "_pageno"};
    return words.contains(name);
}

}  // namespace detail

LayoutReads layoutReads(const Layout& layout) {
    // The key of a relation runs only where its alias is read.
    Layout body = layout;
    // With the relations gone the first scan sees no keys, so a name that occurs only in the key
    // of an unread alias is not reported.
    body.relations.clear();
    detail::Names names = detail::layoutNames(body, false);
    for (const Relation& r : layout.relations)
        if (names.names.contains(r.alias)) names.scan(r.key);
    QSet<QString> own;
    for (const Variable& v : layout.variables) own.insert(v.name);
    for (const Relation& r : layout.relations) own.insert(r.alias);
    // What the engine defines before any row or variable: the language's
    // globals and the helper functions.
    RunOptions bare;
    bare.scriptTimeoutMs = 0;
    const ReportData none;
    detail::Script script(layout, none, bare);
    const QJSValue global = script.engine().globalObject();

    LayoutReads out;
    for (const QString& name : names.names)
        if (!own.contains(name) && !names.declared.contains(name) && !detail::isWord(name) && !global.hasProperty(name))
            out.names << name;
    out.names.sort();
    QSet<QString> sources, whole;
    for (const Relation& r : layout.relations) {
        if (!names.names.contains(r.alias)) continue;  // never read, never bound
        // Lower case makes relations that spell one source differently share an entry: "Items" and
        // "items" both fill out.members["items"].
        const QString source = r.source.toLower();
        sources.insert(source);
        if (names.bare.contains(r.alias)) {
            whole.insert(source);
            continue;
        }
        QStringList& fields = out.members[source];
        for (const QString& f : names.members.value(r.alias))
            if (!fields.contains(f)) fields << f;
        // The target key is matched against the relation's key, so it is needed even when no
        // expression reads it: code reading only `c.title` with target key `id` gives {id, title}.
        if (!fields.contains(r.targetKey)) fields << r.targetKey;
        fields.sort();
    }
    for (const QString& source : names.lookups) sources.insert(source.toLower());
    // Removal waits until the loop is done, because another relation on the same source may have
    // listed fields before or after the one whose alias is used whole.
    for (const QString& source : whole) out.members.remove(source);
    out.sources = QStringList(sources.begin(), sources.end());
    out.sources.sort();
    return out;
}

}  // namespace zq::report
