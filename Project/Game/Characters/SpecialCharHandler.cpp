#include "Game/Characters/SpecialCharHandler.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

SpecialCharHandler* SpecialCharHandler::CreateHandler(Character& /*character*/, const std::string& name)
{
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* table = objects != nullptr && !name.empty() ? objects->LoadTableFile(name) : nullptr;
    if (table == nullptr)
        return nullptr;
    const std::string type = table->GetValue("handlerType", "");
    SpecialCharHandler* handler = nullptr;
    if (type == "Freeze")
        handler = new SpecialCharHandler_IcyCharacter();
    if (handler != nullptr)
        handler->recordName = name;
    return handler;
}

} // namespace GAME
