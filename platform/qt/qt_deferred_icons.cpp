// Every menu bar builds its overflow button, and the button's icon, when it is made. The icon is
// read from an image, and the first image read loads every image format plugin: milliseconds
// of each start, before the window can show. The bar of the program's fixed-size windows holds
// all its menus, so the button stays hidden. Its icon is now looked up when something first
// draws or measures it, looking as it always did.

#include "platform/qt/qt_deferred_icons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace velstrom::qtkit {

namespace {

class DeferredStandardIcon final : public QIconEngine {
  public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which,
                         Qt::LayoutDirection direction)
        : style_(const_cast<QStyle*>(style)), which_(which), direction_(direction) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

  private:
    const QIcon& icon() {
        if (!looked_up_) {
            looked_up_ = true;
            if (style_) {
                QStyleOption option;
                option.direction = direction_;
                icon_ = style_->standardIcon(which_, &option);
            }
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    Qt::LayoutDirection direction_;
    bool looked_up_ = false;
    QIcon icon_;
};

class StyleWithDeferredIcons final : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton) {
            const Qt::LayoutDirection direction =
                option ? option->direction : QGuiApplication::layoutDirection();
            return QIcon(new DeferredStandardIcon(baseStyle(), which, direction));
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

void useStyleWithDeferredIcons(QApplication& application) {
    application.setStyle(new StyleWithDeferredIcons);
}

} // namespace velstrom::qtkit
