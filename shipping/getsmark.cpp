/*
 * Lets the user choose one of four sources and answers the calling window with the text found
 * there. The constructor builds the option group and two lookup fields, and choose shows the field
 * the current option needs. On confirmation, ok asks found for the text, sets the answer and
 * releases the window. Two of the options need no typing, since they use the customer code passed
 * in by the caller.
 */
#include "shipping/getsmark.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"

namespace zq::shipping {

namespace {

// The lookup fields declare the same width as a separate literal, C(10), so the two change
// together.
constexpr int kCodeWidth = 10;

// The code of a field as the tables hold it: its first 10 characters
// without trailing blanks.
QString storedCode(const QString& typed) { return codepage::rtrim(codepage::big5Left(typed, kCodeWidth)); }

}  // namespace

GetSmark::GetSmark(const rt::WindowArgs& args) : StdForms(QStringLiteral("getsmark")) {
    setWindowTitle(QStringLiteral("嘜頭/備註查詢視窗"));
    m_customer = args.as<rt::OpenAt>().key;
    // The cancelled answer is set before anything else, so it already stands if the window goes
    // away without either button being used.
    answerCancelled();

    auto* outer = new QVBoxLayout(form());
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    m_choices = new fw::Opkey(form());
    m_choices->setObjectName(QStringLiteral("opkey1"));
    m_choices->setOptions({QStringLiteral("嘜頭代號"), QStringLiteral("客戶備註"), QStringLiteral("Banking  Information"),
                           QStringLiteral("文件資料編號")});
    grid->addWidget(m_choices, 0, 0, 2, 1);
    auto* label = new fw::Slabel(QStringLiteral("資       料"), form());
    label->setObjectName(QStringLiteral("label1"));
    grid->addWidget(label, 0, 1);

    auto lookupField = [&](const char* name, const char* caption, const char* pick, const char* table,
                           const char* tag, const char* key) {
        auto* f = new fw::Fgetkey(form());
        f->setObjectName(QString::fromLatin1(name));
        f->setCaption(QString::fromUtf8(caption));
        f->pshowform = QString::fromLatin1(pick);
        f->pshowselect = QString::fromLatin1(table);
        f->pshoworder = QString::fromLatin1(tag);
        f->pshowkey = QString::fromLatin1(key);
        f->pshowrow = 5;
        f->pshowcol = 10;
        // The key name serves twice: as the lookup's key and as the name in the field definition,
        // so "smarkno" becomes "smarkno C(10)".
        f->text1()->setFieldDef(db::FieldDef::parse(QString::fromLatin1(key) + QStringLiteral(" C(10)")));
        return f;
    };
    m_mark = lookupField("fgetkey1", "嘜頭代號", "seekmark", "smark", "smarkn", "smarkno");
    m_document = lookupField("fgetkey2", "文件編號", "seekdoc", "docnote", "docnoten", "helpno");
    auto* fields = new QVBoxLayout;
    fields->addWidget(m_mark);
    fields->addWidget(m_document);
    fields->addStretch();
    grid->addLayout(fields, 1, 1);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addStretch();
    m_ok = new fw::Scmdbtn(QString(), form());
    m_ok->setObjectName(QStringLiteral("command1"));
    fw::setPicture(m_ok, QStringLiteral("zqsure.bmp"));
    m_cancel = new fw::Scmdbtn(QString(), form());
    m_cancel->setObjectName(QStringLiteral("command2"));
    fw::setPicture(m_cancel, QStringLiteral("zqquit.bmp"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &GetSmark::ok);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        answerCancelled();
        release();
    });
    connect(m_choices, &fw::Opkey::valueChanged, this, &GetSmark::choose);

    // None of the base's opening steps: the window runs in mode 3 throughout.
    setPcondflag(fw::ModeEdit);
    m_choices->setValue(Mark);
    // Called directly as well, because the fields must match the option even if setValue reports
    // no change. Running choose twice does no harm, as it just sets the same states again.
    choose(Mark);
}

void GetSmark::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    // Focus waits for the show event because a child widget does not count as visible until its
    // window is shown. With an option other than Mark set beforehand, the field is hidden and
    // focus stays where it is.
    if (m_mark->isVisible()) m_mark->text1()->setFocus(Qt::OtherFocusReason);
}

// For Remark and Bank both fields disappear, since the code then comes from the caller's customer.
void GetSmark::choose(int choice) {
    m_mark->setVisible(choice == Mark);
    m_mark->setEnabled(choice == Mark);
    m_document->setVisible(choice == Document);
    m_document->setEnabled(choice == Document);
}

// Turns the option into a table, an index tag, a text column and a code, then seeks that code. An
// unknown option, a blank code and a missing row each give nullopt, whereas a row whose text is
// blank still gives a value.
std::optional<QString> GetSmark::found() {
    struct Source {
        const char* db;
        const char* table;
        const char* tag;
        const char* text;
    };
    Source source;
    QString code;
    switch (m_choices->value()) {
    case Mark:
        source = {"tr", "smark", "smarkn", "context"};
        code = storedCode(m_mark->text1()->text());
        break;
    case Remark:
    case Bank:
        // Both options read the same customer row and differ just in the column taken from it.
        source = {"st", "ctm", "ctmn", m_choices->value() == Remark ? "rem" : "tbkname"};
        code = storedCode(m_customer);
        break;
    case Document:
        source = {"st", "docnote", "docnoten", "details"};
        code = storedCode(m_document->text1()->text());
        break;
    default:
        return std::nullopt;
    }
    if (code.isEmpty()) return std::nullopt;
    // Sought by the code's tag, as stored now.
    const QString table = QString::fromLatin1(source.table);
    // A cursor already open in the session is reused, and the table is opened only when there is
    // none. The cursor is left on this tag and at the row sought, so other code using it cannot
    // count on its earlier order or position.
    db::Cursor* t = session().cursor(table);
    if (!t) t = &session().openTable(QString::fromLatin1(source.db), table);
    t->setOrderTag(QString::fromLatin1(source.tag));
    if (!t->seekValues({code})) return std::nullopt;
    return t->text(QString::fromLatin1(source.text));
}

void GetSmark::ok() {
    const std::optional<QString> text = found();
    if (text) {
        // Blanks are cut from the end only; line breaks and leading blanks stay. A text made up of
        // blanks answers an empty string but still counts as picked.
        QString answer = *text;
        while (answer.endsWith(u' ')) answer.chop(1);
        answerPicked(answer);
    } else {
        answerCancelled();
    }
    release();
}

}  // namespace zq::shipping
