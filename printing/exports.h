#pragma once
// The previewer's conversions of a paginated report into files: PDF, .xlsx
// (text runs placed into cells by position), ODT, positioned HTML, plain
// text, one JPG picture per page, and the report document of our own that
// the previewer opens again. Files go to the user's export folder unless a
// folder is named; an existing file is replaced only after a question.
#include <QString>
#include <QStringList>

#include "platform/report/document.h"
#include "platform/report/renderer.h"

namespace zq::printing {

// Format codes of the options dialog's list, in its order.
enum class ExportFormat { Xls, Html, Pdf, Doc, Document, Xml, Txt, Tif, Jpg };
QString formatCode(ExportFormat format);  // "XLS", "HTML", "PDF", "DOC", "ZQR", "XML", "TXT", "TIF", "JPG"
// The file extension of our own report documents, also their format code.
inline QString documentCode() { return QStringLiteral("ZQR"); }

// The user's export folder, created (owner only) when missing: the folder
// set by setExportFolder, or "zqexport" in the user's documents folder.
QString exportFolder();
void setExportFolder(const QString& folder);  // empty: the default again

// Where a typed file name is written: a bare name goes into the export
// folder; a name with a folder is kept as typed.
QString exportPath(const QString& typed);

// True when `path` may be written: it does not exist, or the user answers
// Yes to "Y檔案已存在,是否覆蓋?" and the path.
bool confirmReplace(const QString& path);
// The same question once for a set of files: the first existing one is named.
bool confirmReplace(const QStringList& paths);

// The page-range rule of the previewer for a range text such as "5-9":
// the numbers before and after the first "-" (blanks ignored, a blank side
// 0); a first page 0 becomes 1, a last page 0 the first page, a reversed
// range is swapped. A text without "-" is a first page alone.
report::PageRange previewRange(const QString& text);

// The writers. Each throws report::ReportError (kind Output) with the reason
// when the file cannot be written, and leaves an existing file as it was.
void writeXlsx(const report::Document& doc, const QString& path, report::PageRange range = {});
void writeOdt(const report::Document& doc, const QString& path, report::PageRange range = {});
void writeHtml(const report::Document& doc, const QString& path, report::PageRange range = {});
void writeText(const report::Document& doc, const QString& path, report::PageRange range = {});
// Our own report document (every page); `xml` writes its XML form.
void writeDocument(const report::Document& doc, const QString& path, bool xml = false);
// One picture per page: `mainName` followed by the page number and ".JPG",
// 24 bits per pixel, quality 80. Answers the files written.
QStringList writeJpgPages(const report::Document& doc, const QString& mainName);
// The picture files writeJpgPages writes for a document of `pages` pages.
QStringList jpgNames(const QString& mainName, int pages);

// Reads a saved report document: the XML form when the upper-cased path
// holds "XML" anywhere, our own form otherwise. Throws report::ReportError
// (kind Output) when the file cannot be read or is no report document.
report::Document readDocument(const QString& path);

// The plain-text lines of a page: runs placed in columns of 2 mm from the
// left margin, right-
// aligned runs ending at their right edge, Chinese characters two columns.
QStringList textLines(const report::Document& doc, int page);

}  // namespace zq::printing
