#pragma once
// The order's photo book (at most one, the first FOTOLIBRI row): choosing or changing
// its model, removing it, adding and removing photos, the cover, copies and readiness.
#include "core/orders/OrderSession.h"
#include "core/orders/OrderSummary.h"

#include <string>

namespace quorvi::orders {

class PhotoBookEditor {
public:
  // Hooks the row events of the session's FOTOLIBRI and FOTOL data sets.
  explicit PhotoBookEditor(OrderSession& session);

  bool HasBook() { return !Session_.FotoLibri().IsEmpty(); }
  int64_t BookCode();
  int PhotoCount() { return Session_.FotoL().RecordCount(); }
  int RequiredPhotos();
  bool HasCover();

  // "Scegli": creates the book or changes its model (photos, cover and copies stay).
  bool ChooseModel();
  // "Rimuovi" of the book panel, after a Yes to the question.
  bool RemoveBook();
  // "Aggiungi foto": the current favourite; refused when the book is full.
  bool CanAddPhoto();
  bool AddCurrentFavourite();
  // "Rimuovi foto": the current book photo.
  bool RemovePhoto();
  // "Imposta" / "Rimuovi" of the cover panel.
  bool SetCover();
  bool RemoveCover();
  // A photo dragged in the preview: the one at `from` (in the book's order) takes the
  // place `to`, the ones between move by one. Every photo's place is stored, so the
  // order file lists them so; the moved photo becomes current.
  bool MovePhoto(int from, int to);
  // "Decrementa" / "Incrementa": copies between 1 and 1000, posted at once.
  bool StepCopies(int delta);

  Readiness Status();
  // The footer of the photo panel: "n di N".
  std::string Footer();

private:
  void AfterBookPost();
  void RefreshBook();

  OrderSession& Session_;
};

} // namespace quorvi::orders
