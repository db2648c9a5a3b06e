#pragma once
// The base of every control of a skinned window.
//
// A control is built from one skin element: the builder creates it, calls
// Init and then SetAttribute for each attribute. It is shown by a Qt widget
// (GetWidget) that it owns. Controls, like their widgets, are used on the GUI
// thread only; other threads reach a window through its messages.
//
// Attributes of every control: name, text, tooltip, float ("true":
// placed at `pos` inside its parent, outside the parent's layout), pos
// ("l,t,r,b"), width, height, maxwidth, maxheight, bkcolor ("#AARRGGBB" or
// "#RRGGBB"), bkimage (see SkinImage). Unknown attributes are ignored.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include "setup/kit/skinimage.h"

#include <QWidget>

class CContainerUI;
class QPainter;
class SkinContext;

class CControlUI
{
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI &) = delete;
    CControlUI &operator=(const CControlUI &) = delete;

    // The skin element's name, e.g. "Control", "Button".
    virtual QString GetClass() const;

    QString GetName() const { return m_name; }
    // Also the widget's object name, so tools can find the control's widget.
    void SetName(const QString &name);

    virtual QString GetText() const;
    virtual void SetText(const QString &text);

    QString GetToolTip() const { return m_toolTip; }
    void SetToolTip(const QString &text);

    bool IsVisible() const { return m_visible; }
    virtual void SetVisible(bool visible = true);

    // Background colour as ARGB; 0 paints no background.
    quint32 GetBkColor() const { return m_bkColor; }
    void SetBkColor(quint32 argb);

    CContainerUI *GetParent() const { return m_parent; }

    // Layout: a fixed width or height of 0 means "share the free space".
    bool IsFloat() const { return m_float; }
    QRect GetFloatPos() const { return m_floatPos; }
    // The place a floating control is laid out at from now on, as the "pos"
    // attribute gives it; the control's current rectangle stays (SetPos).
    void SetFloatPos(const QRect &rect) { m_floatPos = rect; }
    int GetFixedWidth() const { return m_fixedWidth; }
    int GetFixedHeight() const { return m_fixedHeight; }
    int GetMaxWidth() const { return m_maxWidth; }
    int GetMaxHeight() const { return m_maxHeight; }
    // The control's rectangle inside its parent's widget.
    QRect GetPos() const { return m_pos; }
    virtual void SetPos(const QRect &rect);

    // Finds this control or one below it by name (exact), or null.
    virtual CControlUI *FindControl(const QString &name);

    // Building. Init creates the widget under `parentWidget`.
    void Init(SkinContext *context, CContainerUI *parent, QWidget *parentWidget);
    // False, with `error`, when a known attribute has a malformed value.
    virtual bool SetAttribute(const QString &name, const QString &value, QString *error);
    // Image files the control draws, for the builder to check.
    virtual QList<SkinImage> GetImages() const;

    // The widget showing the control (null before Init).
    QWidget *GetWidget() const { return m_widget; }

    // Called by the control's widget.
    enum MouseState { MouseEnter, MouseLeave, MousePress, MouseReleaseInside, MouseReleaseOutside };
    virtual void DoPaint(QPainter &painter, const QRect &rect);
    virtual void DoMouseState(MouseState state);
    virtual bool IsClickable() const { return false; }

protected:
    virtual QWidget *CreateWidget(QWidget *parent);
    void Invalidate();
    // Lays out the parent again (after a change of visibility or size).
    void NeedParentUpdate();

    SkinContext *m_context = nullptr;
    // Guarded: the window's widget tree may be torn down first (an owner
    // window deletes the Qt windows it owns).
    QPointer<QWidget> m_widget;

private:
    CContainerUI *m_parent = nullptr;
    QString m_name;
    QString m_text;
    QString m_toolTip;
    bool m_visible = true;
    quint32 m_bkColor = 0;
    SkinImage m_bkImage;
    bool m_float = false;
    QRect m_floatPos;
    int m_fixedWidth = 0;
    int m_fixedHeight = 0;
    int m_maxWidth = 0;  // 0: no limit
    int m_maxHeight = 0; // 0: no limit
    QRect m_pos;
};
