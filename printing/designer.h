#pragma once
// The layout designer: the bands and items of a layout as a tree, a
// property editor for the page, the band or the item chosen, the bands drawn
// to scale and a live preview of the layout over the current rows of the
// window it is opened for, with the values a print gives it. Saves the JSON
// layout file. The text editor is the fallback for editing the file by
// hand, with a syntax check before it saves.
#include <QDialog>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

#include "platform/report/document.h"
#include "platform/report/layout.h"
#include "platform/report/rowsource.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zq::db {
class Cursor;
}

namespace zq::fw {
class StdForms;
}

namespace zq::printing {

// The hand editor of a layout file: "檢查" checks the text as a layout and
// shows an error with its line; saving refuses a text that is not a layout.
class LayoutTextEditor : public QDialog {
    Q_OBJECT
public:
    LayoutTextEditor(const QString& path, const QByteArray& text, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_edit; }
    // Empty when the text is a valid layout, else the error with its line.
    QString check() const;
    bool save();
    bool saved() const { return m_saved; }

private:
    QString m_path;
    QPlainTextEdit* m_edit;
    QLabel* m_status;
    bool m_saved = false;
};

// The bands of a layout drawn to scale, one strip each in print order, with
// their items as boxes: a press chooses an item, dragging it moves it inside
// its band, dragging the handle at its lower right corner resizes it. The
// page's printable width is marked; what lies beyond it is hatched, and an
// item that reaches out of the page (or of its label) is drawn in red.
class BandView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kScale = 4;     // pixels to the millimetre
    static constexpr int kCaption = 16;     // the band name above each strip
    static constexpr int kHandle = 7;       // the resize handle's side
    static constexpr int kBeyond = 80;      // pixels shown beyond the page or the widest item
    explicit BandView(QWidget* parent = nullptr);

    // Draws `layout` (kept by the caller; call again after it changed).
    void showLayout(const report::Layout* layout);
    void select(const QString& band, int item);
    // An item's box and its resize handle in the view; empty when not shown.
    QRect itemRect(const QString& band, int item) const;
    QRect handleRect(const QString& band, int item) const;
    // The item lies beyond the page's printable width (or its label).
    bool outside(const QString& band, int item) const;
    QSize sizeHint() const override;

signals:
    void picked(const QString& band, int item);
    void moved(const QString& band, int item, double x, double y);
    void resized(const QString& band, int item, double width, double height);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    struct Strip {
        QString key, caption;
        int top = 0;  // the band's area, below its caption
        int height = 0;
    };
    const report::Band* bandOf(const QString& key) const;
    const Strip* strip(const QString& key) const;
    QRectF boxOf(const Strip& s, const QRectF& mm) const;

    const report::Layout* m_layout = nullptr;
    QVector<Strip> m_strips;
    int m_page = 0;   // the printable width, pixels
    int m_width = 0;  // the strips' width: the page or the widest item, and some room
    QString m_band;
    int m_item = -1;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPoint m_start;
    QRectF m_from, m_live;  // the dragged item's box in mm, before and now
};

// The layout designer: the tree of bands and items and their properties on
// the left, the bands drawn to scale ("版面") or the preview of a page
// ("預覽") filling the rest. Captions are Chinese, or English with setting
// 0/97 "!"; members with a fixed set of values are choice lists.
class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    // `data`: the window whose open tables the preview runs over; `rows`, a
    // cursor of its session, the report rows (null, or a keyset cursor: an
    // empty report). Relations and lookups read the sources the print that
    // prints on the layout declares, or, when no registered print does, the
    // open tables among those the layout reads.
    DesignerWindow(const QString& path, fw::StdForms* data, db::Cursor* rows = nullptr, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    const report::Layout& layout() const { return m_layout; }
    bool valid() const { return m_valid; }
    bool modified() const { return m_modified; }
    QTreeWidget* tree() const { return m_tree; }
    // Column 0 shows the caption of a property, its format name in Qt::UserRole;
    // a member with a fixed set of values has a QComboBox in column 1.
    QTableWidget* properties() const { return m_props; }
    QTabWidget* views() const { return m_views; }
    QLabel* preview() const { return m_preview; }
    BandView* bandView() const { return m_bands; }
    QLabel* status() const { return m_status; }
    // The warning above the canvas of items outside the page (hidden when none).
    QLabel* warning() const { return m_warning; }
    // The preview's error, empty when it drew.
    const QString& previewError() const { return m_previewError; }
    int previewPages() const { return m_pages; }
    const report::Document& previewDocument() const;
    // The items beyond the page's printable width (or their label), as
    // "band item: from ~ to mm" texts; empty when every item is inside.
    QStringList outsideItems() const;

    // Sets a property of the node chosen in the tree, as the property editor
    // does (`name` is the format's member name, `value` as the format writes
    // it); false (and the value is kept) when the value is not valid.
    bool setProperty(const QString& name, const QString& value);
    // Saves the file; items outside the page are named first and saved only
    // when the user says so.
    bool save();
    void addItem();
    void removeItem();
    // Opens the text editor on the file; the layout is read again when it saved.
    void editText();

protected:
    void done(int result) override;

private:
    struct Node {
        QString band;   // "page", "title" … "group:<n>:header"
        int item = -1;  // index into the band's items; -1: the band itself
    };
    void load();
    // The preview's rows and the sources of its relations and lookups.
    void handSources();
    void rebuildTree();
    void showProperties();
    void updatePreview();
    void showPreviewPage();
    void showOutside();
    Node current() const;
    report::Band* band(const QString& key);
    QTreeWidgetItem* addBandNode(const QString& key, const QString& caption, const report::Band& b);
    void chooseNode(const QString& band, int item);
    void placeItem(const QString& band, int item, const QRectF& box);

    QString m_path;
    fw::StdForms* m_data;
    db::Cursor* m_rows;
    report::Layout m_layout;
    bool m_valid = false;
    bool m_modified = false;
    bool m_filling = false;
    QString m_previewError;
    int m_pages = 0;
    std::unique_ptr<report::Document> m_doc;
    std::vector<std::shared_ptr<report::RowSource>> m_sources;
    report::ReportData m_reportData;
    QTreeWidget* m_tree;
    QTableWidget* m_props;
    QTabWidget* m_views;
    QLabel* m_preview;
    BandView* m_bands;
    QLabel* m_status;
    QLabel* m_warning;
    QSpinBox* m_pageno;
    QPushButton* m_save;
};

}  // namespace zq::printing
