#include "platform/qt/qt_focus_mark.h"

#include <array>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "platform/readable_colours.h"

namespace velstrom::qtkit {

namespace {

constexpr int kClearance = 1;
constexpr int kRingWidth = 2;
constexpr const char* kMarkedProperty = "velstromMarksFocus";

Colour fromQColor(const QColor& colour) {
    return rgb(colour.red(), colour.green(), colour.blue());
}
QColor toQColor(Colour colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

bool marksFocus(const QWidget* client) {
    return client && client->property(kMarkedProperty).toBool();
}

// The control of a marking client that holds the widget (a text box's viewport is its box's).
QWidget* markedControl(QWidget* widget) {
    for (; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (marksFocus(widget->parentWidget())) {
            return widget;
        }
    }
    return nullptr;
}

QColor markColour(const QWidget* client, const QWidget* control) {
    const QPalette& around = client->palette();
    const QPalette& own = control->palette();
    // The unfocused border is one of the style's darker shades of the control's window colour.
    const std::array<Colour, 4> beside = {
        fromQColor(around.color(QPalette::Window)),
        fromQColor(own.color(QPalette::Window).darker(140)),
        fromQColor(own.color(QPalette::Mid)),
        fromQColor(own.color(QPalette::Dark)),
    };
    return toQColor(focusMarkColour(fromQColor(around.color(QPalette::Highlight)),
                                    fromQColor(around.color(QPalette::WindowText)), beside));
}

class FocusMarkPainter final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        auto* client = static_cast<QWidget*>(watched);
        QWidget* control = markedControl(QApplication::focusWidget());
        if (!control || control->parentWidget() != client || !control->isVisible()) {
            return false;
        }
        QPainter painter(client);
        const QRect ring = focusMarkRect(control);
        const QColor colour = markColour(client, control);
        const QRect inner = ring.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), kRingWidth), colour);
        painter.fillRect(QRect(ring.left(), inner.bottom() + 1, ring.width(), kRingWidth), colour);
        painter.fillRect(QRect(ring.left(), inner.top(), kRingWidth, inner.height()), colour);
        painter.fillRect(QRect(inner.right() + 1, inner.top(), kRingWidth, inner.height()), colour);
        return false;
    }
};

FocusMarkPainter* painter() {
    static FocusMarkPainter* made = [] {
        auto* filter = new FocusMarkPainter;
        filter->setParent(qApp);
        QObject::connect(qApp, &QApplication::focusChanged, filter, [](QWidget* old, QWidget* now) {
            for (QWidget* widget : {old, now}) {
                if (QWidget* control = markedControl(widget)) {
                    control->parentWidget()->update(focusMarkRect(control));
                }
            }
        });
        return filter;
    }();
    return made;
}

} // namespace

void markFocusOn(QWidget* client) {
    client->setProperty(kMarkedProperty, true);
    client->installEventFilter(painter());
}

QRect focusMarkRect(const QWidget* control) {
    const int out = kClearance + kRingWidth;
    return control->geometry().adjusted(-out, -out, out, out);
}

} // namespace velstrom::qtkit
