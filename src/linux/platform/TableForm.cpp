/*
 * Builds a dialog's controls from a layout table, in pixels at the design resolution. Each entry
 * becomes a child widget with its text, style flags and place, and is named so that ControlOf can
 * find it later. The tab order is chained at the end, when the controls that take part exist.
 */
#include "platform/TableForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace orvel {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void BuildFromTable(QDialog* form, const FormDef& def, int topTwips) {
    form->setObjectName(FromUtf8(def.name));
    form->setWindowTitle(FromUtf8(def.caption));
    // The twips are added before the division, which drops the remainder: 100 + 100 gives 200 / 15
    // = 13 pixels, while converting each alone would give 6 + 6 = 12.
    form->resize(DesignPixels(def.width), DesignPixels(def.height + topTwips));
    std::vector<std::pair<int, QWidget*>> focusable;
    for (const ControlDef& c : def.controls) {
        const QString text = FromUtf8(c.text);
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::Label: {
            auto* l = new QLabel(text, form);
            if (c.style & kWrapping) {
                l->setWordWrap(true);
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            } else if (c.style & kRightAligned) {
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            w = l;
            break;
        }
        case ControlKind::TextBox: {
            auto* t = new QLineEdit(text, form);
            if (c.style & kRightAligned)
                t->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
            if (c.style & kMasked) t->setEchoMode(QLineEdit::Password);
            w = t;
            break;
        }
        case ControlKind::CheckBox:
            w = new QCheckBox(text, form);
            break;
        case ControlKind::Button: {
            auto* b = new QPushButton(text, form);
            b->setDefault(c.style & kDefaultButton);
            w = b;
            break;
        }
        }
        w->setObjectName(FromUtf8(c.name));
        w->setGeometry(DesignPixels(c.rect.left), DesignPixels(c.rect.top + topTwips),
                       DesignPixels(c.rect.width), DesignPixels(c.rect.height));
        if (c.style & kOnDemand) w->hide();
        // Labels stay out of the tab chain; hidden on-demand controls are in it, so they have
        // their place once shown.
        if (c.kind != ControlKind::Label) focusable.emplace_back(c.tabIndex, w);
    }
    // Stable, so controls with the same tab index keep their order in the table.
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusable.size(); ++i)
        QWidget::setTabOrder(focusable[i - 1].second, focusable[i].second);
}

} // namespace orvel
