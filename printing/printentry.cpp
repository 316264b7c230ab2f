#include "printing/printentry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include "platform/report/cursorsource.h"
#include "platform/report/error.h"
#include "printing/export.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/state.h"

namespace zq::printing {

namespace {

PreviewerHook& previewerHook() {
    static PreviewerHook hook;
    return hook;
}

// Progress of a long run; appears after half a second and can be cancelled.
class Progress {
public:
    explicit Progress(QWidget* parent) : m_parent(parent) {}
    bool operator()(int done, int total) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
        if (!m_dialog) {
            const bool english = rt::english();
            m_dialog = std::make_unique<QProgressDialog>(
                english ? QStringLiteral("Report data compilation, please wait!....")
                        : QStringLiteral("報表資料整理中,請稍後!...."),
                english ? QStringLiteral("Cancel") : QStringLiteral("取消"), 0, 100, m_parent);
            m_dialog->setObjectName(QStringLiteral("printprogress"));
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->setMinimumDuration(500);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
        }
        m_dialog->setMaximum(qMax(1, total));
        m_dialog->setValue(qBound(0, done, qMax(1, total)));
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

private:
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
};

void printToPrinter(const report::Document& doc, report::PageRange range, QWidget* parent) {
    Progress progress(parent);
    report::Renderer(doc, report::FontTarget::Print)
        .render(rt::programPrinter(), range, [&](int d, int t) { return progress(d, t); });
}

void showPreview(const report::Document& doc, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report::pageLayout(doc.page));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("reportpreview"));
    dialog.setWindowState(Qt::WindowMaximized);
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

void showError(const std::exception& e) {
    if (auto* re = dynamic_cast<const report::ReportError*>(&e)) {
        if (re->kind() == report::ReportError::Cancelled) return;
        msgbox(QStringLiteral("W") + re->text());
        return;
    }
    msgbox(QStringLiteral("W") + QString::fromUtf8(e.what()));
}

// The job over the input's cursor, with the session's other open cursors as
// the sources of relations and lookups.
ReportJob makeJob(const QString& layoutName, db::Cursor& cursor, ReportInput& input) {
    QString error;
    const QString path = layoutPath(layoutName, &error);
    if (path.isEmpty()) throw report::ReportError(report::ReportError::Layout, error, layoutName);
    ReportJob job;
    job.layoutName = layoutName;
    job.layout = report::Layout::load(path);
    job.parent = input.parent;
    auto rows = rowSource(cursor);
    job.keep.push_back(rows);
    job.data.rows = rows.get();
    if (input.session) {
        for (const QString& alias : input.session->aliases()) {
            db::Cursor* c = input.session->cursor(alias);
            if (!c || c == &cursor) continue;
            bool related = false;
            for (const report::Relation& r : job.layout.relations)
                related = related || r.source.compare(alias, Qt::CaseInsensitive) == 0;
            if (c->mode() != db::FetchMode::Full && !related) continue;
            auto src = rowSource(*c);
            job.keep.push_back(src);
            job.data.addSource(alias, src.get());
        }
    }
    QVariantMap vars = publicVariables();
    for (auto it = input.variables.cbegin(); it != input.variables.cend(); ++it) vars[it.key()] = it.value();
    vars[QStringLiteral("nTotpage")] = totpageOf(input.variables);
    job.options.variables = vars;
    const QString form = rt::settings().getmark(31, 1);
    if (!form.isEmpty()) job.options.dateForm = form.at(0);
    job.options.pictureFolder = rt::programFolder();
    return job;
}

}  // namespace

std::shared_ptr<report::RowSource> rowSource(db::Cursor& cursor) {
    if (cursor.mode() == db::FetchMode::Full) return std::make_shared<report::CursorSource>(cursor);
    QStringList names;
    for (const db::CursorColumn& c : cursor.columns()) names << c.def.name;
    auto rows = std::make_shared<report::TableRows>(names);
    for (cursor.top(); !cursor.eof(); cursor.skip()) {
        QVariantList row;
        row.reserve(names.size());
        for (int i = 0; i < names.size(); ++i) row << cursor.value(i);
        rows->append(std::move(row));
    }
    cursor.top();
    return rows;
}

bool countsPages(const QString& setting112, double nTotpage) {
    if (setting112 == QLatin1String("1") || setting112 == QLatin1String("2")) return true;
    return nTotpage == 0 || nTotpage == -1 || nTotpage == -2;
}

QString layoutPath(const QString& name, QString* error) {
    const QString bare = name.trimmed();
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    if (bare.isEmpty() || bare.contains(u'/') || bare.contains(u'\\') || bare.contains(QLatin1String("..")) ||
        bare.contains(u':'))
        return fail(QStringLiteral("報表格式名稱不可含路徑: ") + name);
    const QString base = QFileInfo(bare).completeBaseName();
    const QDir rpt(QDir(rt::programFolder()).filePath(QStringLiteral("rpt")));
    const QString wanted = base + QStringLiteral(".json");
    for (const QFileInfo& fi : rpt.entryInfoList(QDir::Files)) {
        if (fi.fileName().compare(wanted, Qt::CaseInsensitive) == 0) return fi.filePath();
    }
    return fail(QStringLiteral("報表格式檔不存在: ") + rpt.filePath(wanted));
}

Outputs& outputs() {
    static Outputs o{printToPrinter, showPreview};
    return o;
}

void setPreviewerHook(PreviewerHook hook) { previewerHook() = std::move(hook); }

void xReport2(int kind, const QString& layout, int first, int last, const QString& exportScript,
              ReportInput& input) {
    if (kind != KindPrinter && kind != KindPreview && kind != KindPreviewer && kind != KindExport) return;
    db::Cursor* cursor = input.cursor;
    if (!cursor && input.session) cursor = input.session->cursor(input.session->selected());
    if (kind == KindExport) {
        exportReport(exportScript, cursor, input);
        return;
    }
    if (!cursor) {
        msgbox(QStringLiteral("W報表資料未開啟"));
        return;
    }
    const bool english = rt::english();
    msgbox(english ? QStringLiteral("CReport data compilation, please wait!....")
                   : QStringLiteral("C報表資料整理中,請稍後!...."));
    try {
        const double totpage = totpageOf(input.variables);
        ReportJob job = makeJob(layout, *cursor, input);
        job.options.countPages = countsPages(rt::settings().getmark(112, 1), totpage);
        Progress progress(input.parent);
        job.options.progress = [&](int d, int t) { return progress(d, t); };
        cursor->top();
        report::Document doc = report::paginate(job.layout, job.data, job.options);
        cursor->top();
        job.options.progress = {};
        input.variables[QStringLiteral("nTotpage")] =
            job.options.countPages ? QVariant(double(doc.pageCount())) : QVariant(totpage);
        clearWaitWindow();
        switch (kind) {
        case KindPrinter:
            if (outputs().printer) outputs().printer(doc, printRange(first, last), input.parent);
            break;
        case KindPreview:
            if (outputs().preview) outputs().preview(doc, input.parent);
            break;
        case KindPreviewer:
            if (previewerHook()) previewerHook()(job, doc);
            else if (outputs().preview) outputs().preview(doc, input.parent);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        clearWaitWindow();
        showError(e);
    }
    cursor->top();
}

void getpageno(int& first, int& last) {
    if (last >= first) return;
    const bool english = rt::english();
    msgbox((english ? QStringLiteral("Spage number input error,computer automatically replace from")
                    : QStringLiteral("S頁數起迄輸入錯誤,電腦自動調整為從")) +
           QString::number(last).rightJustified(5) + (english ? QStringLiteral(" to ") : QStringLiteral(" 至 ")) +
           QString::number(first).rightJustified(5));
    std::swap(first, last);
}

}  // namespace zq::printing
