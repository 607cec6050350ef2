#pragma once
// Saved sandbox maps: the drawing written to ".qr" files in the data folder, the automatic "default"
// map (saved at every run start, on pause and at quit, loaded when the sandbox opens), and the list
// of named maps with its entries.
#include "game/base/ContextValue.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Object;
namespace ui {
class InputField;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class SavingManager : public rt::Component {
public:
    static inline InstanceSlot<SavingManager> instance;

    std::string extension = ".qr";
    rt::Handle<rt::ui::InputField> mapText;
    rt::Handle<rt::Object> content;
    rt::TemplateRef mapUITemplate;
    rt::Handle<rt::ui::Text> messageText; // says why a name was refused

    ~SavingManager() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // Writes the drawing to map `name` (atomically: the old file stays whole until the new one is in).
    bool Save(const std::string& name);
    void Load(const std::string& name);
    rt::Object* SpawnNewLine(const rt::TemplateRef& tmpl, const std::vector<rt::Vec3>& positions,
                             const std::string& id, int positionCount);
    void SaveMap();
    void LoadAllMaps();

    // The file of map `name`; nullopt when there is no data folder.
    std::optional<std::filesystem::path> PathOf(const std::string& name) const;

private:
    void Tell(const std::string& message);
};

class MapLoad : public rt::Component {
public:
    void Start() override;
    void LoadCar();
    void DeleteMap();
    std::string Entry() const;

private:
    void CloseList();
};

// The line-kind panel: its choices, and the line templates saved maps are rebuilt from.
class LineManager : public rt::Component {
public:
    static inline InstanceSlot<LineManager> instance;

    rt::Handle<rt::Object> LineCreator; // carries the sandbox's drawing
    rt::Handle<rt::Object> Lines;       // the line-kind panel
    rt::Handle<rt::Object> panel;       // carries the sandbox controller
    // In this order: "right", "left", "empty", "normal", "bounce".
    std::vector<rt::TemplateRef> lines;

    ~LineManager() override;
    void Awake() override;
    void OnDestroy() override;
    void ChooseLine(int index);
    // The template index of a saved line kind; nullopt for an unknown kind.
    static std::optional<int> IndexOfKind(const std::string& id);
};

} // namespace game
