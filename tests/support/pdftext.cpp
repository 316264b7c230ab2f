/*
 * Runs command-line tools as child processes and turns their standard output into text or values
 * that tests can check. The PDF and zip readers go through popplerTool, which records a failed run
 * as a non-fatal test failure and returns a null string, so its callers carry on with empty input.
 * The comparison with a stored text file stands apart and takes whatever text it is given.
 */
#include "pdftext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace zq::test {

QString testDirOf(const char* sourceFile) {
    QFileInfo f(QString::fromUtf8(sourceFile));
    // A compiler cache may hand the compiler the path relative to the build
    // folder, which holds the test binaries' folder.
    if (f.isRelative()) f.setFile(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + f.filePath());
    return f.absolutePath();
}

QString popplerTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    // A tool that cannot be started also makes waitForFinished return false, as does a run longer
    // than 60 seconds.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdf) {
    QString text = popplerTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList pages = text.split(u'\f');
    // pdftotext ends each page with a form feed, so "a\fb\f" splits into "a", "b" and an empty
    // tail. Just that one piece is dropped, which keeps a blank last page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    QStringList out;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) out << QStringLiteral("---- page ----");
        QStringList lines = pages[i].split(u'\n');
        for (QString& l : lines) l.remove(QRegularExpression(QStringLiteral("\\s+$")));
        while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        out << lines;
    }
    return out.join(u'\n') + u'\n';
}

QString zipEntry(const QString& zip, const QString& entry) {
    // With -c, argv[0] is "-c" itself, so the archive is argv[1] and the entry argv[2].
    return popplerTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,zipfile;sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
         zip, entry});
}

int pdfPages(const QString& pdf) {
    const QString info = popplerTool(QStringLiteral("pdfinfo"), {pdf});
    QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                   QRegularExpression::MultilineOption)
                                    .match(info);
    // The result is -1 when the tool failed or printed no page count.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QVector<PdfWord> pdfWords(const QString& pdf) {
    const QString html = popplerTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const double mm = 25.4 / 72;
    QVector<PdfWord> words;
    int page = -1;
    // Matches come in document order, so each page tag advances the index before that page's
    // words; the first page is 0.
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        QString text = m.captured(5);
        // The ampersand goes last: "&amp;lt;" must end as the literal "&lt;", not as "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({page, text, QRectF(QPointF(x0 * mm, y0 * mm), QPointF(x1 * mm, y1 * mm))});
    }
    return words;
}

void expectGolden(const QString& expectedDir, const QString& name, const QString& text) {
    const QString path = expectedDir + u'/' + name + QStringLiteral(".txt");
    // Any non-empty value, even 0, rewrites the file and skips the comparison.
    if (!qEnvironmentVariableIsEmpty("ZQ_REGEN_EXPECTED")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(text.toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly))
        << path.toStdString() << " is missing; run with ZQ_REGEN_EXPECTED=1 to write it, then review it";
    const QString expected = QString::fromUtf8(f.readAll());
    EXPECT_EQ(expected.toStdString(), text.toStdString()) << "differs from " << path.toStdString();
}

}  // namespace zq::test
