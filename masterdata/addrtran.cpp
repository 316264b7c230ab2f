#include "masterdata/addrtran.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/db/database.h"
#include "platform/dbf/dbf.h"
#include "runtime/msgbox.h"
#include "schema/schema.h"

namespace zq::md {

namespace {
const QStringList kAddrFields{"serno", "fatherno", "name", "areano", "type", "scoop"};
}

AddrImportResult importAddresses(db::Database& database, const QString& path) {
    AddrImportResult r;
    if (path.trimmed().isEmpty()) {
        r.status = AddrImport::NoPath;
        return r;
    }
    if (!QFileInfo(path).isFile()) {
        r.status = AddrImport::NotFound;
        return r;
    }
    dbf::Reader reader;
    if (!reader.open(path)) {
        r.status = reader.error() == dbf::Error::NotFound ? AddrImport::NotFound : AddrImport::Damaged;
        r.detail = reader.errorString();
        return r;
    }
    const db::TableDef& def = schema::registry().tableDef("st", "addr");
    QVector<int> columns;
    QVector<const db::FieldDef*> targets;
    for (const QString& name : kAddrFields) {
        int i = reader.fieldIndex(name);
        if (i < 0 || reader.fields()[i].type != 'C') {
            r.status = AddrImport::BadFormat;
            r.detail = name;
            return r;
        }
        columns.push_back(i);
        targets.push_back(def.field(name));
    }

    // The whole file is read before the table is touched.
    QVector<QVariantList> rows;
    while (reader.next()) {
        QVariantList values;
        for (int k = 0; k < columns.size(); ++k)
            values.push_back(targets[k]->normalize(reader.text(columns[k])));
        rows.push_back(values);
    }
    if (reader.error() != dbf::Error::None) {
        r.status = AddrImport::Damaged;
        r.detail = reader.errorString();
        return r;
    }
    reader.close();

    const QString table = database.dialect().qualified("st", "addr");
    QStringList quoted;
    for (const QString& f : kAddrFields) quoted << db::Dialect::quote(f);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?)")
                               .arg(table, quoted.join(u", "));
    try {
        database.begin();
        database.exec(QStringLiteral("DELETE FROM %1").arg(table));
        for (const QVariantList& values : rows) database.exec(insert, values);
        database.commit();
    } catch (const db::DbError& e) {
        if (database.inTransaction()) database.rollback();
        r.status = AddrImport::Failed;
        r.detail = e.message();
        return r;
    }
    r.rows = rows.size();
    return r;
}

AddrTran::AddrTran(const rt::WindowArgs& args, QWidget* parent) : fw::StdForms("addrtran", false, parent) {
    setWindowTitle(QStringLiteral("全省地址匯入系統"));
    pkeyvalue = QStringLiteral("0");
    auto* layout = new QVBoxLayout(form());
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("全省地址資料檔"), form());
    label->setObjectName("label1");
    m_path = new QLineEdit(form());
    m_path->setObjectName("text1");
    m_path->setText(QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/oaddr.dbf")));
    auto* browseButton = new QPushButton(QStringLiteral("瀏覽"), form());
    browseButton->setObjectName("command2");
    row->addWidget(label);
    row->addWidget(m_path, 1);
    row->addWidget(browseButton);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* importButton = new QPushButton(QStringLiteral("匯入資料"), form());
    importButton->setObjectName("command1");
    auto* closeButton = new QPushButton(form());
    closeButton->setObjectName("command3");
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    buttons->addStretch();
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(browseButton, &QPushButton::clicked, this, &AddrTran::browse);
    connect(importButton, &QPushButton::clicked, this, &AddrTran::runImport);
    connect(closeButton, &QPushButton::clicked, this, &AddrTran::release);
    initialize(args);
}

void AddrTran::browse() {
    QFileDialog dialog(this, QStringLiteral("請選擇欲匯入之資料檔"), QFileInfo(m_path->text()).path(),
                       QStringLiteral("*.dbf"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("開啟"));
    m_path->setText(dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                        ? QDir::toNativeSeparators(dialog.selectedFiles().first())
                        : QString());
}

void AddrTran::runImport() {
    const QString path = QDir::fromNativeSeparators(m_path->text().trimmed());
    if (path.isEmpty()) return;
    if (!QFileInfo(path).isFile()) {
        msgbox(QStringLiteral("W找不到檔案"));
        return;
    }
    msgbox(QStringLiteral("C匯入資料中"));
    AddrImportResult r = importAddresses(database(), path);
    clearWaitWindow();
    switch (r.status) {
    case AddrImport::Done:
        msgbox(QStringLiteral("S 匯入資料成功。"));
        pkeyvalue = QStringLiteral("1");
        release();
        return;
    case AddrImport::NoPath:
        return;
    case AddrImport::NotFound:
        msgbox(QStringLiteral("W找不到檔案"));
        return;
    case AddrImport::BadFormat:
        msgbox(QStringLiteral("W所選擇的匯入檔格式不正確，請確認"));
        return;
    case AddrImport::Damaged:
    case AddrImport::Failed:
        msgbox(QStringLiteral("W匯入資料不成功，原有地址資料未變動。\n") + r.detail);
        return;
    }
}

}  // namespace zq::md
