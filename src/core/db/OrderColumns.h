/*
 * Names the columns that the order statements, the data sets and the table of item kinds share. An
 * order keeps a count and, for most kinds, an amount for each kind of goods, and these are derived
 * from the lines that point to it through CODORDINE. Code that adds or removes lines therefore has
 * to bring the order's totals up to date as well.
 */
#pragma once
// The columns of the order (ORDINI), its lines (STAMPE, SPECIAL, FOTOLIBRI, FOTOL,
// LISTAFOTO, VIDEO, ACCESSORI) and its sending records (INVIOORDINI, NORDMAIL).
#include "core/db/Columns.h"

namespace quorvi::db::col {

// The order.
inline constexpr const char* kNumOrdine = "NUMORDINE";
// Written as a date value when the order is created.
inline constexpr const char* kDataOrd = "DATAORD";
// Photo lists have a count but no amount column, and each line counts as one.
inline constexpr const char* kTotLista = "TOTLISTA";
inline constexpr const char* kTotStampe = "TOTSTAMPE";
inline constexpr const char* kTotFotoLibri = "TOTFOTOLIBRI";
inline constexpr const char* kTotSpeciali = "TOTSPECIALI";
inline constexpr const char* kTotVideo = "TOTVIDEO";
inline constexpr const char* kTotAccessori = "TOTACCESSORI";
inline constexpr const char* kImportoStampe = "IMPORTOSTAMPE";
// The amount that goes with TOTFOTOLIBRI, though its name is shorter.
inline constexpr const char* kImportoLibri = "IMPORTOLIBRI";
inline constexpr const char* kImportoSpeciali = "IMPORTOSPECIALI";
inline constexpr const char* kImportoVideo = "IMPORTOVIDEO";
inline constexpr const char* kImportoAccessori = "IMPORTOACCESSORI";
inline constexpr const char* kImportoSpedizione = "IMPORTOSPEDIZIONE";
inline constexpr const char* kImportoTotale = "IMPORTOTOTALE";
// 0 marks the open order, the one the program looks up to continue.
inline constexpr const char* kChiuso = "CHIUSO";
// The CODICE of the customer in ANAGRAFICA.
inline constexpr const char* kCliente = "CLIENTE";
inline constexpr const char* kNote = "NOTE";
// The number from OrderMode::Stored, 0 to 5 for the known modes.
inline constexpr const char* kOrderMode = "ORDERMODE";
inline constexpr const char* kShippingCost = "SHIPPINGCOST";
inline constexpr const char* kPayCash = "PAYCASH";
inline constexpr const char* kTotaleSpese = "TOTALESPESE";

// Order lines.
inline constexpr const char* kCodOrdine = "CODORDINE";
inline constexpr const char* kCodFormato = "CODFORMATO";
inline constexpr const char* kFormato = "FORMATO";
inline constexpr const char* kDescrizione = "DESCRIZIONE";
// Summed over the lines to give the order's count of the kind.
inline constexpr const char* kNumeroCopie = "NUMEROCOPIE";
inline constexpr const char* kPrezzo = "PREZZO";
// Summed over the lines to give the order's amount of the kind.
inline constexpr const char* kImporto = "IMPORTO";
// Prints and special products: how the print is framed (orders::FrameMode) and where a
// crop stands along the photo, 0 to 1.
inline constexpr const char* kRitaglio = "RITAGLIO";
inline constexpr const char* kPosRitaglio = "POSRITAGLIO";
inline constexpr const char* kCodiceFotoLibro = "CODICEFOTOLIBRO";
// The price-list code of a photo book, in the role CODFORMATO has for prints and special products.
inline constexpr const char* kModNumber = "MODNUMBER";
inline constexpr const char* kModello = "MODELLO";
inline constexpr const char* kNumeroPagine = "NUMEROPAGINE";
inline constexpr const char* kNumeroFoto = "NUMEROFOTO";
inline constexpr const char* kFotoCopertina = "FOTOCOPERTINA";
// Ties a FOTOL row to its photo book; the favourites' book flag is looked up through it.
inline constexpr const char* kCodFotoLibro = "CODFOTOLIBRO";
inline constexpr const char* kCopertina = "COPERTINA";
inline constexpr const char* kPosizione = "POSIZIONE";
inline constexpr const char* kCodAccessorio = "CODACCESSORIO";

// Sending records.
inline constexpr const char* kMessageId = "MESSAGEID";
inline constexpr const char* kStato = "STATO";
inline constexpr const char* kDataInvio = "DATAINVIO";
inline constexpr const char* kRicevuta = "RICEVUTA";
inline constexpr const char* kInviato = "INVIATO";

} // namespace quorvi::db::col
