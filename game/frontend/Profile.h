#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Object;
template <class T>
class FieldTable;
}  // namespace eng

class Mainmenu;

// The first-run flow of the main menu and the profile screen: the privacy notice and the start
// bonus until the first save, the avatar choice, and where saving leads (the first daily reward
// on the first run, the home screen afterwards).
class Profile : public eng::Component {
public:
    static constexpr int kStartBonus = 700;

    eng::Ref<Mainmenu> menu;
    eng::RefArray<eng::Object> Profile_Pic;  // the profile screen's avatars, one per index
    bool img = false;                        // a picture was chosen since the scene opened
    eng::Ref<eng::Object> Save_Btn;          // hidden until a picture is chosen

    void Start() override;
    void Update() override;
    void Select_Profile(int nbr);
    void Save();
    static void Describe(eng::FieldTable<Profile>& t);
};
