/*
 * Carries the visible flag and the manager reference into a copied overlay, and stores the
 * manager.
 */
#include "ui/framework/a_ui_top_canvas.h"

#include "ui/framework/a_ui_manager.h"

namespace Tolvek {

AUITopCanvas::AUITopCanvas(const AUITopCanvas& other)
    : engine::Component(other), m_visible(other.m_visible), m_UIManager(other.m_UIManager) {}

void AUITopCanvas::SetUIManager(AUIManager* manager) { m_UIManager = manager; }

}  // namespace Tolvek
