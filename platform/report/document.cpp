/*
 * Keeps the font table that text operations index, and reads a page's text operations back, either
 * as search hits or as lines rebuilt from their rectangles.
 */
#include "platform/report/document.h"

#include <algorithm>

namespace zq::report {

// Equal fonts share one entry, and new ones go at the end, so indices already stored in operations
// keep their meaning.
int Document::fontIndex(const FontSpec& font) {
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font) return i;
    fonts.append(font);
    return static_cast<int>(fonts.size()) - 1;
}

QVector<TextHit> Document::find(const QString& text, int fromPage, Qt::CaseSensitivity cs) const {
    QVector<TextHit> hits;
    if (text.isEmpty()) return hits;
    // A negative page starts at the first; one past the end finds nothing.
    for (int p = std::max(0, fromPage); p < pageCount(); ++p) {
        const auto& ops = pages[p].ops;
        for (int i = 0; i < ops.size(); ++i)
            if (ops[i].kind == DrawOp::Text && ops[i].text.contains(text, cs)) hits.append({p, i, ops[i].rect});
    }
    return hits;
}

QStringList Document::pageText(int index) const {
    QStringList lines;
    if (index < 0 || index >= pageCount()) return lines;
    QVector<const DrawOp*> runs;
    for (const DrawOp& op : pages[index].ops)
        if (op.kind == DrawOp::Text) runs.append(&op);
    std::stable_sort(runs.begin(), runs.end(),
                     [](const DrawOp* a, const DrawOp* b) { return a->rect.center().y() < b->rect.center().y(); });
    // Runs whose centres lie within 1 mm of the line's first run share its line.
    for (int i = 0; i < runs.size();) {
        // The distance counts from run i, not from the previous run: centres at 10.0, 10.8 and
        // 11.5 mm make two lines, as 11.5 is 1.5 below 10.0.
        int j = i + 1;
        while (j < runs.size() && runs[j]->rect.center().y() - runs[i]->rect.center().y() <= 1.0) ++j;
        std::stable_sort(runs.begin() + i, runs.begin() + j,
                         [](const DrawOp* a, const DrawOp* b) { return a->rect.left() < b->rect.left(); });
        QStringList parts;
        for (int k = i; k < j; ++k) parts << runs[k]->text;
        lines << parts.join(u' ');
        i = j;
    }
    return lines;
}

}  // namespace zq::report
