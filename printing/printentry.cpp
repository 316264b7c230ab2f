/*
 * Turns a print request into pages: a layout and a cursor become a ReportJob, the job is paginated
 * into a document, and the document goes to the printer, a preview, the previewer hook or a file.
 * Cursors reach the engine as row sources, either read in place, copied whole, or queried key by
 * key. A job holds raw pointers to these sources and owns them through its keep list, so both must
 * be filled and replaced together. Helpers report failure by throwing; the entries xReport and
 * xReport2 catch, clear the wait message and show the text. The print declarations, the outputs
 * and the previewer hook are process-wide state that lasts between prints.
 */
#include "printing/printentry.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSet>

#include "platform/report/cursorsource.h"
#include "platform/report/error.h"
#include "platform/text/text.h"
#include "printing/export.h"
#include "printing/exports.h"
#include "printing/xlsxlist.h"
#include "runtime/tables.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::printing {

namespace {

// Built on the first call, so setPreviewerHook may run during static initialisation. While the
// hook is empty, xReport2 falls back on the preview output.
PreviewerHook& previewerHook() {
    static PreviewerHook hook;
    return hook;
}

// Progress of a long run; appears after half a second and can be cancelled.
class Progress {
public:
    explicit Progress(QWidget* parent) : m_parent(parent) {}
    // Returns false once the user has cancelled, which the caller passes on to the running engine.
    // The box is made on the first call, so a run that reports no progress creates no widget.
    bool operator()(int done, int total) {
        // Widgets need a QApplication; without one the run simply goes on, unseen and uncancelled.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
        if (!m_dialog) {
            m_dialog = std::make_unique<QProgressDialog>(txt(u"報表資料整理中,請稍後!...."),
                txt(u"取消"), 0, 100, m_parent);
            m_dialog->setObjectName(QStringLiteral("printprogress"));
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->setMinimumDuration(500);
            // Reaching the maximum must neither hide nor reset the box, because each call brings
            // its own total and a later one may still follow.
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
        }
        // A maximum of 0 would turn the bar into a busy indicator, so at least 1 is used. With
        // done 5 and total 0 the bar stands at 1 of 1; with done 12 and total 10 it stands at 10.
        m_dialog->setMaximum(qMax(1, total));
        m_dialog->setValue(qBound(0, done, qMax(1, total)));
        // Lets a click on the cancel button arrive before wasCanceled is asked. Other pending
        // events run here too, in the middle of the print.
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

private:
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
};

// The program's printer must name a queue (or a file to print into) before
// a print can start; a name the print system does not know is not kept.
void checkPrinter(const QPrinter& printer, const QString& layout) {
    if (printer.outputFileName().isEmpty() && printer.printerName().isEmpty())
        throw report::ReportError(report::ReportError::Output,
                                  QStringLiteral("沒有設定印表機, 請先以「印表機設定」選擇印表機"), layout);
}

// The check comes first, so a missing printer fails before anything is drawn. Progress owns its
// box through a unique_ptr and cannot be copied, hence the lambda that refers to the one object.
void printToPrinter(const ReportJob&, const report::Document& doc, report::PageRange range, QWidget* parent) {
    QPrinter& printer = rt::programPrinter();
    checkPrinter(printer, doc.layoutName);
    Progress progress(parent);
    report::Renderer(doc, report::FontTarget::Print).render(printer, range, [&](int d, int t) { return progress(d, t); });
}

void showPreview(const ReportJob&, const report::Document& doc, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is made, so that the preview opens with the paper of the document and
    // not the printer's default.
    printer.setPageLayout(report::pageLayout(doc.page));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("reportpreview"));
    // The pages at a size to read: the whole screen, with the frame's
    // maximise button to come back to it.
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint);
    dialog.setWindowState(Qt::WindowMaximized);
    // The signal comes whenever the dialog needs its pages, which can be several times, and each
    // time the finished document is drawn anew without paginating again. Capturing doc by
    // reference holds because exec() returns after the dialog is closed. The connection must exist
    // before exec().
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&doc](QPrinter* p) {
        report::Renderer(doc, report::FontTarget::Print).render(*p);
    });
    dialog.exec();
}

// The public variables every layout may print, under their system names.
QVariantMap publicVariables() {
    const rt::State& s = rt::state();
    QVariantMap v;
    v[QStringLiteral("_xtitle")] = s._xtitle;
    v[QStringLiteral("_xaddress")] = s._xaddress;
    v[QStringLiteral("_xtel")] = s._xtel;
    v[QStringLiteral("_xfax")] = s._xfax;
    v[QStringLiteral("_xMail")] = s._xmail;
    v[QStringLiteral("_xEtitle")] = s._xetitle;
    v[QStringLiteral("_xEaddress1")] = s._xeaddress1;
    v[QStringLiteral("_xEaddress2")] = s._xeaddress2;
    v[QStringLiteral("_xtoday")] = s._xtoday;
    v[QStringLiteral("cQtypic")] = s.cQtypic;
    v[QStringLiteral("cPripic")] = s.cPripic;
    v[QStringLiteral("cAmopic")] = s.cAmopic;
    v[QStringLiteral("cQtydec")] = s.cQtydec;
    v[QStringLiteral("cPridec")] = s.cPridec;
    v[QStringLiteral("cAmodec")] = s.cAmodec;
    return v;
}

// Goes by the type of the value, not by its look: the text "12" gives 0, a Decimal 12 gives 12.0.
// Decimal is compared by its meta type because it is no built-in type that the switch could name.
// The name is looked up with its exact letter case.
double totpageOf(const QVariantMap& vars) {
    const QVariant v = vars.value(QStringLiteral("nTotpage"));
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toDouble();
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return v.toDouble();
    default:
        return 0;  // missing, or not a number
    }
}

// Accepts the same types as totpageOf, and the two must stay in step: getpageno uses this test to
// tell a real 0 from a value that is no number.
bool isNumber(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The rows of a source from one row on.
class FromRow : public report::RowSource {
public:
    // The start is capped at the row count so that rowCount never falls below zero: from 4 of 10
    // rows gives 6 rows, with row 0 reading row 4; from 12 of 10 gives none. A negative start is
    // not caught here, so the caller must pass 0 or more.
    FromRow(const report::RowSource& rows, int from) : m_rows(rows), m_from(qMin(from, rows.rowCount())) {}
    int rowCount() const override { return m_rows.rowCount() - m_from; }
    QStringList fieldNames() const override { return m_rows.fieldNames(); }
    QVariant value(int row, int field) const override { return m_rows.value(row + m_from, field); }
    QVariant blank(int field) const override { return m_rows.blank(field); }
    int fieldIndex(const QString& name) const override { return m_rows.fieldIndex(name); }

private:
    // Not owned: the source must outlive this view.
    const report::RowSource& m_rows;
    int m_from;
};

// What a source over a cursor held, kept after the cursor is gone: its rows
// and blanks; for a source that finds keys one at a time, the keys it found
// (and did not), and the whole read it made for the fields compared by day.
class HeldRows : public report::RowSource {
public:
    explicit HeldRows(const report::RowSource& from) : m_names(from.fieldNames()) {
        const int n = from.rowCount();
        m_rows.reserve(n);
        for (int r = 0; r < n; ++r) {
            QVariantList row;
            row.reserve(m_names.size());
            for (int f = 0; f < m_names.size(); ++f) row << from.value(r, f);
            m_rows.append(std::move(row));
        }
        // Blanks are copied along with the rows, since the cursor's columns cannot be asked once
        // it has closed.
        for (int f = 0; f < m_names.size(); ++f) m_blanks << from.blank(f);
    }
    // Copies the rows in their order, so the row numbers stored in found stay valid for this
    // object.
    HeldRows(const report::RowSource& from, QHash<QString, int> found, QSet<int> scanned,
             std::shared_ptr<report::RowSource> all)
        : HeldRows(from) {
        m_keyed = true;
        m_found = std::move(found);
        m_scanned = std::move(scanned);
        m_all = std::move(all);
    }
    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_names; }
    QVariant value(int row, int field) const override {
        if (row < 0 || row >= m_rows.size()) return {};
        const QVariantList& r = m_rows[row];
        return field >= 0 && field < r.size() ? r[field] : QVariant();
    }
    QVariant blank(int field) const override { return m_blanks.value(field, QString()); }
    bool findsKeys() const override { return m_keyed; }
    int findKey(int field, const QVariant& key) const override {
        if (!m_keyed) return RowSource::findKey(field, key);
        if (m_scanned.contains(field)) return m_all ? m_all->findKey(field, key) : -1;
        // Nothing can be queried any more, so a key that was not looked up before the copy was
        // made counts as not found.
        return m_found.value(QString::number(field) + u'\n' + report::keyText(key), -1);
    }

private:
    QStringList m_names;
    QVector<QVariantList> m_rows;
    QVariantList m_blanks;
    bool m_keyed = false;
    QHash<QString, int> m_found;
    QSet<int> m_scanned;
    std::shared_ptr<report::RowSource> m_all;
};

// A keyset cursor as a source of relations and lookups: each key is one
// indexed query through the cursor, its row kept for the job's later runs;
// rowCount is the rows read so far. The cursor is left at its first row, as
// a whole read leaves it.
class KeyedCursorSource : public report::RowSource {
public:
    // Names are taken in column order, which makes a field number here the same as the cursor's
    // column number.
    explicit KeyedCursorSource(db::Cursor& cursor) : m_cursor(cursor) {
        for (const db::CursorColumn& c : cursor.columns()) m_names << c.def.name;
    }
    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_names; }
    // A row of -1, the answer for a key not found, gives an invalid value instead of reading out
    // of range.
    QVariant value(int row, int field) const override {
        if (row < 0 || row >= m_rows.size()) return {};
        const QVariantList& r = m_rows[row];
        return field >= 0 && field < r.size() ? r[field] : QVariant();
    }
    QVariant blank(int field) const override {
        const auto& cols = m_cursor.columns();
        return field >= 0 && field < cols.size() ? cols[field].def.emptyValue() : QVariant(QString());
    }
    int fieldIndex(const QString& name) const override { return m_cursor.columnIndex(name); }
    bool findsKeys() const override { return true; }

    // Must be called while the cursor is open, because blanks and column types still come from it.
    // The rows come from those already found, without a new query.
    std::shared_ptr<report::RowSource> held() const {
        QSet<int> scanned;
        const auto& cols = m_cursor.columns();
        for (int f = 0; f < cols.size(); ++f)
            if (cols[f].def.type == db::FieldType::T) scanned << f;
        return std::make_shared<HeldRows>(*this, m_found, scanned, m_all);
    }

    int findKey(int field, const QVariant& key) const override {
        const auto& cols = m_cursor.columns();
        if (field < 0 || field >= cols.size()) return -1;
        const QString text = report::keyText(key);
        if (cols[field].def.type == db::FieldType::T) return scan().findKey(field, key);  // compared by day
        // The line break keeps number and text apart: field 1 with key "23" gives "1\n23" and
        // field 12 with key "3" gives "12\n3", which would be equal without it.
        const QString id = QString::number(field) + u'\n' + text;
        auto it = m_found.constFind(id);
        if (it != m_found.constEnd()) return *it;
        int row = -1;
        // The key's text is what rows are compared by; the found row is
        // checked against it (a key the field cannot hold finds nothing).
        const QVariant wanted = cols[field].def.type == db::FieldType::L ? key : QVariant(text);
        // locate moves the cursor, and the values are then read from the row it stands on; they
        // must be copied before the cursor moves again.
        if (m_cursor.locate(cols[field].def.name, wanted) && report::keyText(m_cursor.value(field)) == text) {
            QVariantList values;
            values.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i) values << m_cursor.value(i);
            m_rows.append(std::move(values));
            // Rows are appended and not removed, so a number handed out earlier keeps its meaning.
            // The third key found gets row 2.
            row = int(m_rows.size()) - 1;
        }
        m_cursor.top();
        // Misses are stored as -1 as well, so a missing key that many report rows share costs one
        // query.
        m_found.insert(id, row);
        return row;
    }

private:
    const report::RowSource& scan() const {
        if (!m_all) m_all = rowSource(m_cursor);
        return *m_all;
    }
    // Not owned: the cursor must stay open as long as this source is used. heldJob replaces the
    // source where a job has to live longer.
    db::Cursor& m_cursor;
    QStringList m_names;
    // Mutable because the RowSource interface is const while findKey adds what it finds.
    mutable QVector<QVariantList> m_rows;
    mutable QHash<QString, int> m_found;  // field and key text -> row, -1 for none
    mutable std::shared_ptr<report::RowSource> m_all;
};

// A cancelled run is the user's own wish and shows nothing. Messages in this code start with a
// letter: W for failures, C for waits that clearWaitWindow ends, S for notices.
void showError(const std::exception& e) {
    if (auto* re = dynamic_cast<const report::ReportError*>(&e)) {
        if (re->kind() == report::ReportError::Cancelled) return;
        msgbox(QStringLiteral("W") + re->text());
        return;
    }
    msgbox(QStringLiteral("W") + QString::fromUtf8(e.what()));
}

// The job over the input's cursor, with the declared sources of the session
// for the relations and lookups: a cursor holding all its rows is read in
// place, a keyset cursor one key at a time.
ReportJob makeJob(const QString& layoutName, db::Cursor& cursor, ReportInput& input) {
    QString error;
    // The layout is found and loaded before the cursor is read, so a wrong name fails without
    // walking the rows.
    const QString path = layoutPath(layoutName, &error);
    if (path.isEmpty()) throw report::ReportError(report::ReportError::Layout, error, layoutName);
    ReportJob job;
    job.layoutName = layoutName;
    job.layout = report::Layout::load(path);
    job.parent = input.parent;
    auto rows = rowSource(cursor);
    // keep owns the source while data holds a plain pointer to it. The pointer stays good when the
    // job is copied or moved, since the source itself does not move.
    job.keep.push_back(rows);
    job.data.rows = rows.get();
    addSources(job.data, job.keep, input.session, input.sources, &cursor, layoutName);
    job.options = reportOptions(input.variables);
    return job;
}

// Built on the first call, so declarePrint may run during static initialisation.
QMap<QString, PrintInputs>& declarations() {
    static QMap<QString, PrintInputs> all;
    return all;
}

}  // namespace

// The key is lower-cased, so two spellings of one print name that differ in letter case share an
// entry. The stored declaration keeps its own spelling.
void declarePrint(const PrintInputs& inputs) { declarations().insert(inputs.print.toLower(), inputs); }

QVector<PrintInputs> declaredPrints() { return declarations().values(); }

// Compares whole names, not parts: "abc" does not match a declared "abcd".
QVector<PrintInputs> printsOf(const QString& layout) {
    QVector<PrintInputs> out;
    for (const PrintInputs& p : declarations())
        if (p.layouts.contains(layout, Qt::CaseInsensitive)) out << p;
    return out;
}

QStringList fieldNames(const QVector<db::FieldDef>& fields) {
    QStringList names;
    for (const db::FieldDef& f : fields) names << f.name;
    return names;
}

QStringList clauseNames(const QStringList& clauses) {
    QStringList names;
    for (const QString& c : clauses) names << db::FieldDef::parse(c).name;
    return names;
}

report::RunOptions reportOptions(const QVariantMap& variables) {
    report::RunOptions options;
    QVariantMap vars = publicVariables();
    // The caller's value replaces a public variable spelled the same; a name in another letter
    // case becomes a separate entry.
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) vars[it.key()] = it.value();
    // Must follow the merge, which may have put in the caller's raw value. The layout thus sees a
    // double in any case: 0 when nTotpage is missing or is text.
    vars[QStringLiteral("nTotpage")] = totpageOf(variables);
    options.variables = vars;
    const QString form = setting::system::dateFormat();
    // The first character alone is used. An empty setting leaves the default of RunOptions and
    // must be tested first, as at(0) needs a character.
    if (!form.isEmpty()) options.dateForm = form.at(0);
    options.pictureFolder = rt::programFolder();
    return options;
}

std::shared_ptr<report::RowSource> rowSource(db::Cursor& cursor) {
    // The source reads from the cursor itself, which must therefore stay open while the source is
    // in use.
    if (cursor.mode() == db::FetchMode::Full) return std::make_shared<report::CursorSource>(cursor);
    // A keyset cursor does not move while it holds changes.
    if (cursor.hasChanges())
        throw report::ReportError(report::ReportError::Data,
                                  QStringLiteral("資料指標 %1 尚有未存檔的變更, 無法列印").arg(cursor.alias()));
    QStringList names;
    for (const db::CursorColumn& c : cursor.columns()) names << c.def.name;
    auto rows = std::make_shared<report::TableRows>(names);
    // Copies the rows, so the result no longer depends on the cursor: it may move or close
    // afterwards.
    for (cursor.top(); !cursor.eof(); cursor.skip()) {
        QVariantList row;
        row.reserve(names.size());
        for (int i = 0; i < names.size(); ++i) row << cursor.value(i);
        rows->append(std::move(row));
    }
    cursor.top();
    return rows;
}

void addSources(report::ReportData& data, std::vector<std::shared_ptr<report::RowSource>>& keep,
                db::DataSession* session, const QStringList& aliases, const db::Cursor* rows,
                const QString& layoutName) {
    for (const QString& alias : aliases) {
        // Without a session each alias counts as not open; a print that declares no sources still
        // runs.
        db::Cursor* c = session ? session->cursor(alias) : nullptr;
        if (!c)
            throw report::ReportError(report::ReportError::Data,
                                      QStringLiteral("報表資料來源 %1 未開啟").arg(alias), layoutName);
        // The report cursor may be listed among the aliases; the same object is recognised by its
        // address and passed over.
        if (c == rows) continue;
        std::shared_ptr<report::RowSource> src;
        if (c->mode() == db::FetchMode::Full || c->hasChanges()) src = rowSource(*c);  // refuses changes
        else src = std::make_shared<KeyedCursorSource>(*c);
        keep.push_back(src);
        data.addSource(alias, src.get());
    }
}

// Must be called while the cursors are still open. The copy starts out sharing its sources with
// job; those tied to a cursor are then exchanged in the copy, and job itself stays as it was.
ReportJob heldJob(const ReportJob& job) {
    ReportJob held = job;
    QHash<const report::RowSource*, const report::RowSource*> moved;
    for (auto& source : held.keep) {
        std::shared_ptr<report::RowSource> copy;
        if (auto* keyed = dynamic_cast<const KeyedCursorSource*>(source.get())) copy = keyed->held();
        else if (dynamic_cast<const report::CursorSource*>(source.get())) copy = std::make_shared<HeldRows>(*source);
        // Sources that are already copies, such as the table rows read from a keyset cursor, stay
        // shared between both jobs.
        if (!copy) continue;
        // Remembers the old address for the new one. The old source lives on in job.keep, so its
        // address cannot be taken by a copy made in a later round.
        moved.insert(source.get(), copy.get());
        source = std::move(copy);
    }
    // A pointer without an entry in moved is its own default and stays, which covers shared
    // sources and those keep does not hold.
    held.data.rows = moved.value(held.data.rows, held.data.rows);
    for (auto it = held.data.sources.begin(); it != held.data.sources.end(); ++it)
        it.value() = moved.value(it.value(), it.value());
    return held;
}

report::Document runJob(const ReportJob& job, QWidget* parent) {
    Progress progress(parent);
    // Works on a copy, because the callback refers to the local progress object; left in the job
    // it would dangle after the return.
    report::RunOptions options = job.options;
    options.progress = [&](int d, int t) { return progress(d, t); };
    return report::paginate(job.layout, job.data, options);
}

// An nTotpage that is missing or no number arrives as 0 and so counts. With a setting other than
// "1" or "2", a value of 12 does not count and the layout prints 12.
bool countsPages(const QString& setting112, double nTotpage) {
    if (setting112 == QLatin1String("1") || setting112 == QLatin1String("2")) return true;
    return nTotpage == 0 || nTotpage == -1 || nTotpage == -2;
}

// The colon also rules out a drive name without a separator, as in "C:abc". An empty name passes
// here, so layoutPath tests for it separately.
bool bareLayoutName(const QString& name) {
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QLatin1String("..")) && !name.contains(u':');
}

QString layoutPath(const QString& name, QString* error) {
    const QString bare = name.trimmed();
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    if (bare.isEmpty() || !bareLayoutName(bare))
        return fail(QStringLiteral("報表格式名稱不可含路徑: ") + name);
    // Drops what follows the last dot: "abc" and "abc.rpt" both lead to "abc.json", and
    // "abc.old.json" keeps "abc.old".
    const QString base = QFileInfo(bare).completeBaseName();
    const QDir rpt(QDir(rt::programFolder()).filePath(QStringLiteral("rpt")));
    const QString wanted = base + QStringLiteral(".json");
    // Walks the folder instead of testing one path, so letter case does not matter even where the
    // file system minds it. The result carries the spelling on disk. A missing folder lists no
    // files and ends in the error below.
    for (const QFileInfo& fi : rpt.entryInfoList(QDir::Files)) {
        if (fi.fileName().compare(wanted, Qt::CaseInsensitive) == 0) return fi.filePath();
    }
    return fail(QStringLiteral("報表格式檔不存在: ") + rpt.filePath(wanted));
}

// Returns the live object: an assignment to a member holds for later prints. An emptied member
// makes xReport2 skip that output.
Outputs& outputs() {
    static Outputs o{printToPrinter, showPreview};
    return o;
}

void setPreviewerHook(PreviewerHook hook) { previewerHook() = std::move(hook); }

void xReport2(int kind, const QString& layout, int first, int last, const QString& exportScript,
              ReportInput& input) {
    // Kinds such as 0, 4 or 5 end here, before any message or change.
    if (kind != KindPrinter && kind != KindPreview && kind != KindPreviewer && kind != KindExport) return;
    db::Cursor* cursor = input.cursor;
    // Comes before the cursor test because an export may run without one. This branch leaves
    // nTotpage as it is, apart from what the export itself does.
    if (kind == KindExport) {
        try {
            exportReport(exportScript, cursor, input);
        } catch (const std::exception& e) {
            clearWaitWindow();
            showError(e);
        }
        return;
    }
    if (!cursor) {
        msgbox(QStringLiteral("W報表資料未開啟"));
        return;
    }
    // The previewer lets events run: the print window, and with it the
    // cursor, may be gone when it returns.
    const QPointer<QWidget> window = input.window;
    // A null QPointer alone cannot tell a window that was destroyed from one that was never given.
    const bool hadWindow = input.window;
    // Copied now, since the cursor may no longer be there to ask when the output returns.
    const QString alias = cursor->alias();
    // Compares addresses and does not touch the cursor. The window is tested first, so a window
    // that has gone settles the answer before the session is used.
    const auto cursorGone = [&] {
        return (hadWindow && !window) || (input.session && input.session->cursor(alias) != cursor);
    };
    msgbox(txt(u"C報表資料整理中,請稍後!...."));
    try {
        const double totpage = totpageOf(input.variables);
        ReportJob job = makeJob(layout, *cursor, input);
        job.options.countPages = countsPages(setting::printing::pageCount(), totpage);
        cursor->top();
        report::Document doc = runJob(job, input.parent);
        cursor->top();
        // Tells the caller what the layout saw: 7.0 after a counted run of 7 pages, otherwise the
        // number passed in. Unless the setting forces a count, a second run with the same input
        // finds the 7 and does not count again. A run that fails earlier leaves the value alone.
        input.variables[QStringLiteral("nTotpage")] =
            job.options.countPages ? QVariant(double(doc.pageCount())) : QVariant(totpage);
        clearWaitWindow();
        switch (kind) {
        case KindPrinter:
            if (outputs().printer) outputs().printer(job, doc, printRange(first, last), input.parent);
            break;
        case KindPreview:
            if (outputs().preview) outputs().preview(job, doc, input.parent);
            break;
        case KindPreviewer:
            if (previewerHook()) previewerHook()(job, doc);
            else if (outputs().preview) outputs().preview(job, doc, input.parent);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // Also reached when an output throws, so failures in printing are shown in the same way as
        // those in the layout or data.
        clearWaitWindow();
        showError(e);
    }
    // Outside the try, so the cursor goes back to its first row after a failure too.
    if (!cursorGone()) cursor->top();
}

void swapPageRange(int& first, int& last) {
    if (last >= first) return;
    // Built before the swap, so the values are named in reverse: first 9 and last 3 are announced
    // as 3 to 9, each padded to five places. An equal pair passes without a message.
    msgbox(txt(u"S頁數起迄輸入錯誤,電腦自動調整為從") +
           QString::number(last).rightJustified(5) + txt(u" 至 ") +
           QString::number(first).rightJustified(5));
    std::swap(first, last);
}

// first and last are results: what they hold on entry is not read, and both are overwritten
// however the window ends.
void getpageno(const QVariant& nTotpage, int& first, int& last, QWidget* parent) {
    const bool known = isNumber(nTotpage);
    // Wraps the value in a map so that totpageOf converts it by the same rules as a report run; a
    // fraction is cut off.
    const int total = known ? int(totpageOf({{QStringLiteral("nTotpage"), nTotpage}})) : 0;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("getpageno"));
    dialog.setWindowTitle(txt(u"列印頁數選擇視窗"));
    dialog.setFont(QFont(QStringLiteral("新細明體"), 12));
    auto* row = new QHBoxLayout(&dialog);
    auto field = [&](const QString& name, int value) {
        auto* e = new QLineEdit(QString::number(value), &dialog);
        e->setObjectName(name);
        e->setMaxLength(4);
        // Besides limiting the digits, the validator holds back returnPressed while the field is
        // empty, so Enter does not go on from an empty field.
        e->setValidator(new QIntValidator(0, 9999, e));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(u'0') * 6);
        return e;
    };
    auto* from = field(QStringLiteral("bpageno"), 1);
    auto* to = field(QStringLiteral("epageno"), known ? total : 100);
    row->addWidget(new QLabel(txt(u"總頁數:") +
                                  (known ? QString::number(total) : QString()),
                              &dialog));
    row->addWidget(new QLabel(txt(u"列印頁數:從"), &dialog));
    row->addWidget(from);
    row->addWidget(new QLabel(txt(u" 至"), &dialog));
    row->addWidget(to);
    QObject::connect(from, &QLineEdit::returnPressed, to, [to] { to->setFocus(); });
    QObject::connect(to, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    // The size must be settled before the centre is worked out from it.
    dialog.adjustSize();
    if (QScreen* screen = dialog.screen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    // The result is not looked at: closing the window takes the numbers as they stand, just as
    // Enter does, so there is no way to call off the print here.
    dialog.exec();
    // A field left empty gives 0.
    first = from->text().toInt();
    last = to->text().toInt();
    swapPageRange(first, last);
}

void xReport(int kind, const QString& layout, int outputType, ReportInput& input) {
    switch (kind) {
    case KindPrinter: {
        int first = 0, last = 0;
        if (setting::printing::askPageRange.flag()) {
            first = 1;
            last = 1;
            getpageno(input.variables.value(QStringLiteral("nTotpage")), first, last, input.parent);
        }
        xReport2(KindPrinter, layout, first, last, {}, input);
        return;
    }
    case KindPreview: xReport2(KindPreview, layout, 0, 0, {}, input); return;
    // In this entry 3 means a file, not the previewer that KindPreviewer stands for in xReport2;
    // hence the plain number.
    case 3: break;
    default: return;
    }
    int type = outputType;
    // For outputType 0, a setting of 1 gives the spreadsheet list, and a setting of 0 falls
    // through to 3, the text file. A 2 from either place ends without output.
    if (type == 0) type = setting::printing::exportType.digit();
    if (type == 0) type = 3;
    if (type != 1 && type != 3) return;
    db::Cursor* cursor = input.cursor;
    if (!cursor) {
        msgbox(QStringLiteral("W報表資料未開啟"));
        return;
    }
    if (type == 1) {
        ListSpec spec = listSpec(input.variables);
        // Tries each descriptor before the wait message and before any row is read; the parsed
        // column is thrown away, as the parse serves here as a check.
        for (const QString& d : spec.descriptors) {
            ListColumn c;
            if (!parseDescriptor(d, c)) {
                msgbox(txt(u"W欄位設定格式錯誤!") + d);
                return;
            }
        }
        msgbox(txt(u"C MS.Excel資料轉檔中,請稍待..........."));
        spec.date = rt::formatDate(rt::state()._xtoday);
        // Taken before rowSource, which leaves a keyset cursor at its first row and would lose the
        // starting place. A negative position counts as 0.
        const int from = qMax(0, cursor->position());
        // Declared outside the try because the FromRow below refers to it until the list is
        // written.
        std::shared_ptr<report::RowSource> all;
        try {
            all = rowSource(*cursor);
        } catch (const std::exception& e) {
            clearWaitWindow();
            showError(e);
            return;
        }
        FromRow rows(*all, from);
        const QString path = rt::tempfile(QStringLiteral("F")) + QStringLiteral(".xlsx");
        QString error;
        const bool ok = eprint(spec, rows, path, &error);
        clearWaitWindow();
        // The end of a run empties these hooks and the grouping; the row
        // hooks and the stop condition stay for the next list.
        for (const char* name : {"cTitleprg", "cFuncprg", "cHeadprg", "cContentprg", "cSubtotprg", "cSubmark", "cEndprg"})
            for (auto it = input.variables.begin(); it != input.variables.end(); ++it)
                if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) it.value() = QString();
        if (!ok) {
            msgbox(QStringLiteral("W") + error);
            return;
        }
        excelopen(path, 2);
        return;
    }
    const QString path = rt::tempfile(QStringLiteral("F")) + QStringLiteral(".txt");
    msgbox(txt(u"C檔案名稱:") + path);
    try {
        ReportJob job = makeJob(layout, *cursor, input);
        job.options.countPages = countsPages(setting::printing::pageCount(), totpageOf(input.variables));
        cursor->top();
        // Paginates without a Progress, so no box appears and the user cannot cancel. Unlike
        // xReport2, the page count is not written back to the caller's variables.
        const report::Document doc = report::paginate(job.layout, job.data, job.options);
        cursor->top();
        // A failure while writing goes to the catch below, so the notice of completion is not
        // shown.
        writeText(doc, path);
        clearWaitWindow();
        msgbox(txt(u"S檔案名稱:") + path +
               txt(u"  轉檔完成"));
    } catch (const std::exception& e) {
        clearWaitWindow();
        showError(e);
    }
}

}  // namespace zq::printing
