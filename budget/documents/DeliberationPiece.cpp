// B1.6: the extract of the board's deliberation, with the frames the control
// authorities fill in; one row, one page.
#include "PieceDrawing.h"
#include "PieceLayouts.h"
#include "ReportSection.h"

using namespace PieceDrawing;

namespace {

// Added to the 147 of the detail band, the page must offer at least 170 in height for the piece to
// fit on it.
constexpr double kHeaderHeight = 23;

// Captions end at 140 and values start at 144. Ten rows at a step of 6 run from 2 to 61.5, just
// above the first text of BuildAuthorities at 64; an eleventh row would end at 67.5 and overlap
// it.
void BuildVote(ReportBand &band)
{
    struct Item { const char16_t *caption; const char *field; };
    const Item items[] = {
        {u"Délibération du :", "DATE_CA"},    {u"Nombre de membres du Conseil :", "MEMBRES"},
        {u"Membres présents :", "PRESENTS"},  {u"Abstentions :", "ABSTENTIONS"},
        {u"Bulletins blancs :", "BLANCS"},    {u"Bulletins nuls :", "NULS"},
        {u"Suffrages exprimés :", nullptr},   {u"Pour :", "POUR"},
        {u"Contre :", "CONTRE"},              {u"Le chef d'établissement,", "NOM_CHEF_ETAB"},
    };
    double top = 2;
    for (const Item &item : items) {
        band.text({40, top, 100, 5.5}, QString::fromUtf16(item.caption)).alignRight();
        // A null field marks the one row that has no column of its own and is computed instead.
        if (item.field) {
            band.field({144, top, 100, 5.5}, QString::fromLatin1(item.field)).bold();
        } else {
            // Votes cast are the sum of those for and against, worked out when the row prints: 12
            // for and 3 against give 15, whatever the abstentions, blank and void ballots. A count
            // that is not a number adds 0.
            band.text({144, top, 100, 5.5}, [](const RowContext &row) {
                return QString::number(row.value(QStringLiteral("POUR")).toLongLong()
                                       + row.value(QStringLiteral("CONTRE")).toLongLong());
            }).bold();
        }
        top += 6;
    }
}

// A frame of the control authorities: its title, then the place, the date
// and who signs.
void AddAuthorityFrame(ReportBand &band, const QRectF &box, const QString &title, const QStringList &lines)
{
    // The title fills the space from 1 to 10 below the top of the box and the lines start at 11,
    // each 4.5 high. In a box 32 high, four lines end at 29; a fifth would pass the lower edge.
    band.frame(box);
    band.text({box.left() + 1, box.top() + 1, box.width() - 2, 9}, title).bold().pointSize(7.5).wordWrap().alignCenter();
    double top = box.top() + 11;
    for (const QString &line : lines) {
        band.text({box.left() + 2, top, box.width() - 4, 4.5}, line).pointSize(7.5);
        top += 4.5;
    }
}

// Positions are absolute in the band that BuildVote also draws in. The last line ends at 146,
// within the band's 147, so adding a row here means raising that height as well.
void BuildAuthorities(ReportBand &band)
{
    band.text({0, 64, kWidth, 6},
              QStringLiteral("L'intégralité de la délibération relative au budget doit être transmise aux autorités de "
                             "contrôle dans les délais réglementaires."))
        .bold().alignCenter();
    band.text({0, 72, kWidth, 6}, QStringLiteral("Cadres réservés aux Autorités de Contrôle")).bold().pointSize(10).alignCenter();
    const QStringList vus{QStringLiteral("L'autorité académique (*)"), QStringLiteral("La collectivité de rattachement (*)"),
                          QStringLiteral("Le représentant de l'Etat (*)")};
    // Three equal frames share the full width, from 79 to 103. In each, the place is written after
    // "Vu, à" and the date after ", le", which starts at the middle of the frame.
    const double third = kWidth / 3;
    for (int i = 0; i < vus.size(); ++i) {
        band.frame({i * third, 79, third, 24});
        band.text({i * third + 1, 80, third - 2, 5}, vus.at(i)).bold().alignCenter();
        band.text({i * third + 3, 88, third / 2, 5}, QStringLiteral("Vu, à"));
        band.text({i * third + third / 2, 88, third / 2 - 3, 5}, QStringLiteral(", le"));
    }
    // The second row of frames, from 106 to 138, splits the width in four.
    const double quarter = kWidth / 4;
    const QStringList representant{QStringLiteral("A"), QStringLiteral("le"), QStringLiteral("Le représentant de l'Etat")};
    // This frame alone has two signatories, hence its own four lines; the other three share
    // `representant`.
    AddAuthorityFrame(band, {0, 106, quarter, 32}, QStringLiteral("Réglé conjointement"),
                      {QStringLiteral("A"), QStringLiteral("le"), QStringLiteral("L'autorité académique"),
                       QStringLiteral("La collectivité de rattachement")});
    AddAuthorityFrame(band, {quarter, 106, quarter, 32},
                      QStringLiteral("Transmis au représentant de l'Etat, pour notification à l'établissement"),
                      representant);
    AddAuthorityFrame(band, {2 * quarter, 106, quarter, 32},
                      QStringLiteral("Notifié à l'établissement par le représentant de l'Etat"), representant);
    AddAuthorityFrame(band, {3 * quarter, 106, quarter, 32},
                      QStringLiteral("Réglé par le représentant de l'Etat après avis de la Chambre régionale des Comptes "
                                     "et notifié à l'établissement"),
                      representant);
    // Explains the asterisk that ends each caption of `vus`.
    band.text({0, 141, kWidth, 5},
              QStringLiteral("(*) Un exemplaire du budget est adressé par l'établissement à chaque autorité de contrôle."))
        .italic();
}

} // namespace

ReportSection &AddDeliberationPiece(ReportSection &parent, ReportPipeline &rows, const PiecesContext &context,
                                    const QString &pieceName)
{
    ReportSection &piece = parent.subReport(&rows);
    AddShortHeader(piece.pageHeader(kHeaderHeight), context, pieceName,
                   {QStringLiteral("Extrait de la délibération du Conseil d'Administration")});
    // Taller than half the page: a second row would go to a page of its own.
    ReportBand &block = piece.detail(147);
    // Both draw into the same band at fixed places, so neither depends on the other having run
    // first.
    BuildVote(block);
    BuildAuthorities(block);
    return piece;
}
