#pragma once
// Every registered shape kind, made by its class name as documents make them, with its stored
// parameters at their least, as created and at their most.
#include "ShapeFixtures.h"
#include "document/objects/Registry.h"
#include "shapes/MoveBlock.h"

#include <QStringList>

// The ids of the registered kinds that are shapes.
inline QStringList ShapeKindIds() {
  RegisterKindsOnce();
  QStringList ids;
  TTestReport scratch;
  TPqPage* page = scratch.GetPages()->Add(QStringLiteral("Kinds"));
  for (int i = 0; i < RegDControls().Count(); ++i) {
    TRegDControl* reg = RegDControls().Items(i);
    if (reg->Category != QStringLiteral("Flowchart") || ids.contains(reg->DControlID)) continue;
    std::unique_ptr<TPqControl> obj = reg->DControlClass->Create(page);
    if (dynamic_cast<TFlowBlock*>(obj.get()) && obj->ClassName() == reg->DControlID) ids << reg->DControlID;
  }
  return ids;
}

// A shape of kind Id on the page, placed like TShapePage::Add places one.
inline TFlowBlock* AddKind(TShapePage& F, const QString& Id, const TRect& Bounds, double Angle = 0,
                           int BorderWidth = 1) {
  TRegDControl* reg = RegDControls().FindByID(Id.toLower());
  std::unique_ptr<TPqControl> obj = reg->DControlClass->Create(F.Page);
  auto* s = dynamic_cast<TFlowBlock*>(obj.release());
  s->SetDiagram(F.Page);
  F.Page->AddObject(s);
  s->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
  s->Right = s->GetRight();
  s->Bottom = s->GetBottom();
  s->IndexLeft = s->Left;
  s->IndexTop = s->Top;
  s->SetAngle(Angle);
  s->Frame->SetWidth(BorderWidth);
  s->Frame->SetColor(clBlack);
  s->Frame->SetVisible(true);
  return s;
}

// 0: parameters at their least; 1: as created; 2: at their most. Parameters behind handles go
// where the kind's drags let them: every handle dragged onto the top-left corner, or far away.
inline void SetParamVariant(TFlowBlock& S, int Variant) {
  auto* m = dynamic_cast<TMoveBlock*>(&S);
  if (!m) {
    for (const TFlowBlock::TParamField& p : S.ParamFields())
      *p.Field = Variant == 0 ? p.Min : Variant == 2 ? p.Max : p.Default;
    return;
  }
  if (Variant == 1) return;
  for (int pass = 0; pass < 3; ++pass)
    for (int data : {phThickness, phTitude, phPoint}) {
      THandleMoveInfo info;
      info.AHandle = m->Handles->FindByData(data);
      if (!info.AHandle) continue;
      info.Action = haMoved;
      const TPoint at = m->HandleSurfacePoint(info.AHandle), corner = m->HandlePoint(1);
      info.Delta = Variant == 0 ? TPoint(corner.X - at.X, corner.Y - at.Y) : TPoint(1000000, 1000000);
      m->DragHandle(info);
    }
}
