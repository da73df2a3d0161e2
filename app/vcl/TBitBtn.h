// Controls of our thin layer over Qt: the window's title, anchors, the client area under the
// menu and bitmap buttons.
#pragma once

#include <QPushButton>
#include <QString>
#include <vector>

namespace vcl {

inline const QString kTitle = QStringLiteral("RuScript");

// ---- anchors: controls keep their distances to the anchored sides of the form ----
enum Anchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class Anchors {
public:
    explicit Anchors(QSize designClient) : design_(designClient) {}
    void Place(QWidget& control, QRect designRect, int anchors);
    // A placed control's new place in the design's terms (the next Apply puts it there).
    void Move(QWidget& control, QRect designRect);
    void Apply(QSize client) const;

private:
    struct Entry {
        QWidget* control;
        QRect rect;
        int anchors;
    };
    QSize design_;
    std::vector<Entry> entries_;
};

// ---- the form's client area: the part under its menu, where the controls keep their anchors ----
class TClientArea : public QWidget {
public:
    explicit TClientArea(QSize designClient) : anchors(designClient) {}
    Anchors anchors;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// ---- a push button with a picture left of its caption ----
class TBitBtn : public QPushButton {
public:
    TBitBtn(const QString& caption, const char* const* picture, QWidget* parent = nullptr);
};

} // namespace vcl
