/*
 * Checks keyboard mnemonics in a window. LetraAlt pulls the mnemonic letter out of a caption. Both
 * LetrasAltRepetidas overloads gather visible captions into a map keyed by that letter and report
 * the letters that hold more than one caption, with each menu checked as its own scope and its
 * results appended after its parent's. SinLetraAlt lists visible button and tab captions that have
 * letters but no mnemonic.
 */
#include "support/letras_alt.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

QString LetraAlt(const QString &caption)
{
    // The loop stops one short of the end, because a trailing '&' has no letter after it. "&&" is
    // a literal ampersand and is skipped as a pair, so "A&&B" gives none and "&&x &No" gives "N".
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // The first mnemonic wins, and it is returned in upper case so that "&m" and "&M" count as
        // the same letter.
        return caption.at(i + 1).toUpper();
    }
    return {};
}

namespace {

void anota(QMap<QString, QStringList> &letras, const QString &caption)
{
    const QString letra = LetraAlt(caption);
    // Captions without a letter are not recorded, so they can never appear as repeats.
    if (!letra.isEmpty())
        letras[letra] << caption;
}

QStringList repetidas(const QMap<QString, QStringList> &letras)
{
    QStringList r;
    // QMap iterates sorted by key, so the lines come out in letter order.
    for (auto it = letras.cbegin(); it != letras.cend(); ++it)
        if (it.value().size() > 1)
            r << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(" | "));
    return r;
}

// The window itself counts as seen; isVisibleTo fails for a control under a hidden parent below
// ventana, such as a page that is not shown.
bool seVe(const QWidget *w, const QWidget *ventana) { return w == ventana || w->isVisibleTo(ventana); }

} // namespace

QStringList LetrasAltRepetidas(const QMenu *menu)
{
    QMap<QString, QStringList> letras;
    QStringList r;
    for (const QAction *a : menu->actions()) {
        // Separators and hidden items cannot be chosen, so they take no letter.
        if (a->isSeparator() || !a->isVisible())
            continue;
        anota(letras, a->text());
        if (a->menu())
            r << LetrasAltRepetidas(a->menu());
    }
    return repetidas(letras) + r;
}

QStringList LetrasAltRepetidas(const QWidget *ventana)
{
    QMap<QString, QStringList> letras;
    QStringList menus;
    // findChildren is recursive, so nested controls count too.
    for (const QWidget *w : ventana->findChildren<QWidget *>()) {
        // Another window's controls answer to that window's Alt keys.
        if (w->window() != ventana || !seVe(w, ventana))
            continue;
        // Any QAbstractButton counts, including check boxes and radio buttons. A label counts only
        // with a buddy, since Qt moves focus on a label's mnemonic only through its buddy.
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            anota(letras, b->text());
        else if (const auto *l = qobject_cast<const QLabel *>(w); l && l->buddy())
            anota(letras, l->text());
        else if (const auto *g = qobject_cast<const QGroupBox *>(w))
            anota(letras, g->title());
        else if (const auto *t = qobject_cast<const QTabBar *>(w)) {
            // Hidden tabs take no letter.
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    anota(letras, t->tabText(i));
        } else if (const auto *m = qobject_cast<const QMenuBar *>(w)) {
            // Menu bar titles share the window's letters, while the items of each drop-down are
            // checked apart.
            for (const QAction *a : m->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                anota(letras, a->text());
                if (a->menu())
                    menus << LetrasAltRepetidas(a->menu());
            }
        }
    }
    return repetidas(letras) + menus;
}

QStringList SinLetraAlt(const QWidget *ventana)
{
    QStringList r;
    const auto revisa = [&r](const QString &caption) {
        // Captions with no letter at all, such as "..." or "$", are never reported.
        const bool conPalabras = std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetter(); });
        if (conPalabras && LetraAlt(caption).isEmpty())
            r << caption;
    };
    for (const QWidget *w : ventana->findChildren<QWidget *>()) {
        if (w->window() != ventana || !seVe(w, ventana))
            continue;
        // Only push and tool buttons are checked here, not check boxes or radio buttons; the
        // static_cast holds because both classes derive from QAbstractButton.
        if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w))
            revisa(static_cast<const QAbstractButton *>(w)->text());
        else if (const auto *t = qobject_cast<const QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    revisa(t->tabText(i));
    }
    return r;
}
