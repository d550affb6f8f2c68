// Drawing of the cell base: the editor's entry DrawObject, the vertical link,
// the operand's texts and instruction-box outlines shared by the kinds, the
// selection markers and the default font.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/DiagramEntityContainer.h"

namespace {

// The default GUI font of the editors.
constexpr int kDefaultGuiFontHeight = -12;

// Colour of a monitored value when the cell has no tool options (the tool
// options' own default monitoring colour).
constexpr COLORREF kDefaultMonitoringColour = 0x4040C0;

// The fonts of long symbols and of comments while printing.
constexpr int kPrintSymbolFontHeight = 21;
constexpr int kPrintCommentFontHeight = 20;
constexpr int kLongSymbolLength = 7;

constexpr unsigned int kTwoRowFormat = kv::kTextNoPrefix | kv::kTextWordBreak | kv::kTextCenter;  // 0x811
constexpr unsigned int kLongSymbolFormat =
    kv::kTextNoPrefix | kv::kTextWordBreak | kv::kTextVCenter;  // 0x814

int Round(double v) { return kv::RoundToInt(v); }

// The symbol of a cell without a device (an instruction's name, a label, a
// function's name) as the cell's format draws it in its area, when it fits
// the room between the box's frame lines: on one line, or in the lines a
// word-breaking format makes, all of them. A longer one (a label of up to
// 16 bytes in a cell of its own, as every operand has) is drawn in the
// largest smaller font, down to half the size, in which its lines, broken
// between any two characters, fit the room whole, centred in it; at half the
// size all its lines are drawn centred on the room and cut at the edges of
// the cell (normalised) only. A symbol never spills over its neighbours and
// never vanishes whole.
void DrawSymbol(kv::Painter* dc, const QString& text, const CellRect& area, const CellRect& room,
                const CellRect& cell, unsigned int format) {
  const bool wraps = (format & kv::kTextWordBreak) != 0 && (format & kv::kTextSingleLine) == 0;
  const int width = std::max(1, room.Width());
  const int height = room.Height();
  const bool fits = text.isEmpty() || (wraps ? dc->WrappedTextHeight(text, width) <= height
                                             : dc->TextExtent(text).width() <= width);
  if (fits) {
    dc->DrawText(text, area, format);
    return;
  }
  kv::FontSpec font = dc->Font();
  const int size = font.height != 0 ? std::abs(font.height) : -kDefaultGuiFontHeight;
  const int sign = font.height > 0 ? 1 : -1;
  const int smallest = std::max(1, (size + 1) / 2);
  const unsigned int fitted =
      kv::kTextNoPrefix | kv::kTextWordBreak | kv::kTextVCenter | (format & (kv::kTextCenter | kv::kTextRight));
  for (int s = size - 1; s >= smallest; --s) {
    font.height = sign * s;
    const kv::ScopedFont smaller(dc, font);
    if (dc->WrappedTextHeight(text, width) <= height) {
      dc->DrawText(text, room, fitted);
      return;
    }
  }
  // At the smallest size every line is drawn, centred on the room, over
  // the frame lines where it must; what passes the cell is cut at its edges.
  font.height = sign * smallest;
  const kv::ScopedFont smaller(dc, font);
  const kv::ScopedClip clip(dc, CellRect(room.left, cell.top, room.right, cell.bottom));
  dc->DrawText(text, room, fitted | kv::kTextNoClip);
}

// Lines through the points in order.
void Polyline(kv::Painter* dc, std::initializer_list<QPoint> points) {
  const QPoint* previous = nullptr;
  for (const QPoint& p : points) {
    if (previous != nullptr) dc->Line(previous->x(), previous->y(), p.x(), p.y());
    previous = &p;
  }
}

}  // namespace

void CDiagramEntity::Draw(kv::Painter* dc, int, int, int, int, const CellRect& rect, int) {
  dc->SetPen(kv::kStockPen);
  dc->SetBrush(kv::kStockBrush);
  dc->Rectangle(rect);
}

void CDiagramEntity::DrawObject(kv::Painter* dc, int drawMode, int debugMode, int monitorMode, int displayMode,
                                double zoom, int printing) {
  SetZoom(zoom);
  const CellRect pixels(Round(m_left * zoom), Round(m_top * zoom), Round(m_right * zoom), Round(m_bottom * zoom));
  switch (drawMode) {
    case 0:
      Draw(dc, 0, debugMode, monitorMode, displayMode, pixels, printing);
      DrawVLine(dc, 0, debugMode, monitorMode, displayMode, GetRect(), printing);
      break;
    case 1:
      if (m_nSelLadder == 1) Draw(dc, 1, debugMode, monitorMode, displayMode, pixels, printing);
      if (m_nSelVLadder == 1) DrawVLine(dc, 1, debugMode, monitorMode, displayMode, GetRect(), printing);
      break;
    default: break;
  }
  if (m_nLadderCode != kLadderVHLine) {
    if (debugMode == 1) {
      if (drawMode != 2 && (GetBreakPoint() != 0 || GetCurBreak() != 0)) {
        const kv::PenSpec pen = dc->Pen();
        const kv::BrushSpec brush = dc->Brush();
        if (GetBreakPoint() != 0) {
          dc->SetPen(kv::PenSpec{kv::kColorGreen, 2, kv::PenStyle::Solid});
          dc->SetBrush(kv::BrushSpec{false, 0});
          dc->Rectangle(CellRect(pixels.left + 4, pixels.top + 4, pixels.right - 4, pixels.bottom - 4));
        }
        if (GetCurBreak() != 0) {
          dc->SetPen(kv::PenSpec{kv::kColorRed, 2, kv::PenStyle::Solid});
          dc->SetBrush(kv::BrushSpec{true, kv::kColorRed});
          dc->Rectangle(CellRect(pixels.left + 4, pixels.top + 8, pixels.left + 10, pixels.top + 14));
        }
        dc->SetPen(pen);
        dc->SetBrush(brush);
      }
    } else {
      SetBreakPoint(0);
      SetCurBreak(0);
    }
  }
  if (drawMode == 3) {
    if (m_nSelLadder == 1) dc->InvertRect(pixels);
    if (m_nSelVLadder == 1) dc->InvertRect(GetZoomVRect(displayMode));
  }
}

void CDiagramEntity::DrawVLine(kv::Painter* dc, int drawMode, int, int, int displayMode, const CellRect& rect,
                               int printing) {
  if (m_nVLadderFlag != 1) return;
  if (drawMode == 1)
    dc->SetPen(kv::PenSpec{kv::kColorBlack, 1, kv::PenStyle::Dot});
  else
    dc->SetPen(kv::PenSpec{kv::kColorBlack, GetLineWidth(), kv::PenStyle::Solid});
  if (printing != 0) {
    dc->Line(rect.right, rect.top, rect.right, rect.bottom);
  } else {
    const CellRect strip = GetZoomVRect(displayMode);
    dc->Line(strip.right, strip.top, strip.right, strip.bottom);
  }
  dc->SetPen(kv::kStockPen);
}

void CDiagramEntity::DrawDeviceEntity(int displayMode, int debugMode, int monitorMode, kv::Painter* dc,
                                      const CellRect& rect, int boxFrame, int monitorText, int printing) {
  const int L = rect.left;
  const int T = rect.top;
  const int R = rect.right;
  const int B = rect.bottom;
  const int W = R - L;
  const int H = B - T;
  // A cell drawn outside DrawObject has no zoom yet: take it as 1.
  const double zoom = m_zoom > 0 ? m_zoom : 1.0;
  const int g = kv::TruncToInt(W / (zoom * 30));
  const int r = printing != 0 ? kv::TruncToInt(g * 0.5) : std::max(3, g - m_nVWidth);
  const bool tall = displayMode == 3 || displayMode == 4;
  const int s = tall ? H / 2 : H / 6;
  const int f = tall ? H / 2 + H / 4 : H / 2;
  const int xL = L + g;
  const int xR = R - r;
  const int yTop = B - f;
  const int yIn = B - s;

  const auto inputStub = [&] {
    if (GetInputFlag() == 1) dc->Line(L, yIn, xL, yIn);
  };
  const auto outputStub = [&] {
    if (GetOutputFlag() == 1) dc->Line(xR, yIn, R, yIn);
  };

  if (boxFrame == 1) {
    const bool comparison = m_nLadderCode == kLadderAppCmdInput;
    const bool firstColumn = m_nColOffsetNo == 0;
    const bool lastColumn = m_nColOffsetNo == m_nColCnt - 1;
    if (m_nColCnt == 1) {
      Polyline(dc, {QPoint(xL, B), QPoint(xL, yTop), QPoint(xR, yTop)});
      inputStub();
      Polyline(dc, {QPoint(xR, B), QPoint(xR, yTop), QPoint(xL, yTop)});
      outputStub();
    } else if (m_nLineOffsetNo == 0) {
      if (firstColumn) {
        dc->Line(xL, B, xL, yTop);
        if (!comparison) dc->Line(xL, yTop, R, yTop);
        inputStub();
      } else if (lastColumn) {
        dc->Line(xR, B, xR, yTop);
        if (!comparison) dc->Line(xR, yTop, L, yTop);
        outputStub();
      } else if (!comparison) {
        dc->Line(L, yTop, R, yTop);
      }
    }
    if (m_nLineCnt >= 2) {
      if (m_nLineOffsetNo == m_nLineCnt - 1) {
        if (firstColumn) {
          Polyline(dc, {QPoint(xL, T), QPoint(xL, B), QPoint(R, B)});
          inputStub();
        } else if (lastColumn) {
          Polyline(dc, {QPoint(L, B), QPoint(xR, B), QPoint(xR, T)});
          outputStub();
        } else {
          dc->Line(L, B, R, B);
        }
      } else if (m_nLineOffsetNo > 0) {
        if (firstColumn) {
          dc->Line(xL, T, xL, B);
          inputStub();
        } else if (lastColumn) {
          dc->Line(xR, T, xR, B);
          outputStub();
        }
      }
    } else if (!comparison) {
      if (m_nColCnt >= 2) {
        if (firstColumn)
          dc->Line(xL, B, R, B);
        else if (lastColumn)
          dc->Line(L, B, xR, B);
        else
          dc->Line(L, B, R, B);
      } else {
        dc->Line(xL, B, xR, B);
      }
    }
  }

  CVRKUsedDeviceEntity* operand = &m_operand;
  if (operand->IsNullDeviceEntity() != 0) {
    const kv::ScopedTextColor colour(
        dc, GetToolOption() != nullptr ? GetToolOption()->GetColorCommandText() : kv::kColorWhite);
    const CellRect area(L, B - f, R, B);
    // The room between the box's frame lines this cell draws.
    const CellRect n = area.Normalized();
    const bool firstColumn = boxFrame == 1 && m_nColOffsetNo == 0;
    const bool lastColumn = boxFrame == 1 && m_nColOffsetNo == m_nColCnt - 1;
    const CellRect room((firstColumn ? xL : n.left) + 1, n.top + 1, (lastColumn ? xR : n.right) - 1, n.bottom - 1);
    if (printing != 0 && GetSymbolString().size() > kLongSymbolLength) {
      const kv::ScopedFont font(dc, kv::FontSpec{QString(), kPrintSymbolFontHeight, 400, false, false});
      dc->SetTransparentBackground();
      DrawSymbol(dc, GetSymbolString(), area, room, rect.Normalized(), kLongSymbolFormat);
    } else {
      DrawSymbol(dc, GetSymbolString(), area, room, rect.Normalized(), GetDrawFormat());
    }
    return;
  }

  CellRect t(L, T, R, B);
  if (boxFrame == 1) t.top = B - f;
  const auto twoRows = [&](const QString& second, bool printFont) {
    int y1 = 0;
    int y2 = 0;
    if (boxFrame == 1) {
      const int k = ((t.bottom - t.top) / 6) * 2;
      y1 = t.top + k;
      y2 = t.bottom - k;
    } else {
      const int m = (t.bottom - t.top) / 2 - (t.bottom - T) / 6;
      y1 = t.top + m;
      y2 = kv::TruncToInt(t.bottom - m + 4 * zoom);
    }
    dc->DrawText(operand->GetTextDevice(), CellRect(t.left, t.top, t.right, y1), kTwoRowFormat);
    const CellRect lower(t.left, y2, t.right, t.bottom);
    if (printFont) {
      const kv::ScopedFont font(dc, kv::FontSpec{QString(), kPrintCommentFontHeight, 400, false, false});
      dc->SetTransparentBackground();
      dc->DrawText(second, lower, kTwoRowFormat);
    } else {
      dc->DrawText(second, lower, kTwoRowFormat);
    }
  };
  switch (displayMode) {
    case 1:
      if (boxFrame == 0) t.top += s;
      dc->DrawText(operand->GetTextDevice(), t, GetDrawFormat());
      break;
    case 2: dc->DrawText(operand->GetTextVariable(), t, kTwoRowFormat); break;
    case 3: twoRows(operand->GetTextVariable(), false); break;
    case 4: twoRows(operand->GetTextComment(), boxFrame == 0 && printing != 0); break;
    default: break;
  }
  if (monitorText == 1 && monitorMode == 1) DrawDeviceEntityForAppCmd(displayMode, debugMode, 1, dc, rect, t);
}

void CDiagramEntity::DrawDeviceEntityForAppCmd(int, int, int valueForm, kv::Painter* dc, const CellRect& rect,
                                               const CellRect&) {
  if (m_operand.IsNullDeviceEntity() != 0) return;
  // Without a container the radix the editor set on the cell serves.
  const int radix = m_pParent != nullptr ? m_pParent->GetViewDegitMode() : GetTypeDisplayDeviceValue();
  const kv::ScopedTextColor colour(
      dc, GetToolOption() != nullptr ? GetToolOption()->GetColorMonitoringText() : kDefaultMonitoringColour);
  dc->DrawText(m_operand.GetMonitorValue(radix, valueForm), rect, GetDrawFormat());
}

void CDiagramEntity::DrawSelectionMarkers(kv::Painter* dc, const CellRect& rect) const {
  const kv::BrushSpec brush = dc->Brush();
  dc->SetBrush(kv::BrushSpec{false, 0});
  for (const int code : {2, 3, 4, 5, 6, 7, 9, 8}) dc->Ellipse(GetSelectionMarkerRect(code, rect));
  dc->SetBrush(brush);
}

kv::FontSpec CDiagramEntity::GetFont() const {
  return kv::FontSpec{QString(), Round(kDefaultGuiFontHeight * m_zoom), 400, false, false};
}
