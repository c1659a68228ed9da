#pragma once
/// The credit screen "MenuCredits": the contents of its layout file, with the shared hover highlight and its back
/// button in a fixed place. The menu function that first shows it creates it and reads its file; the menu layout
/// manager keeps it. It is left through its back button or Escape.

#include "menu/TumoMenuHighlight.h"
#include "menu/TumoMenuLayout.h"

namespace Tumo
{

class CreditScreen : public MenuLayout
{
public:
    explicit CreditScreen(const Koro::ObjectDesc& desc);

    void fadeIn(float duration) override;
    void fadeOut(float duration) override;
    /// Places and sizes "iBack" in the reference area.
    void updateLayout() override;
    void executeEvent(ItemData* item, int eventIndex) override;

private:
    MenuHighlight highlight;
};

} // namespace Tumo
