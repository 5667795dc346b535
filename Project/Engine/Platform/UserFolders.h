#pragma once

#include <string>

namespace GAME {

// Where the user's own files live on this system. Folder paths use '/' and
// carry no trailing separator, except the temporary folder, which ends with
// one. Nothing is cached: a changed environment is seen by the next call.
class UserFolders
{
public:
    // The name of the game's folder below the user's settings root.
    static const char* GetGameFolderName();

    // $HOME, or the password database's home folder when $HOME is unset.
    static std::string GetHomeFolder();

    // The XDG documents folder: XDG_DOCUMENTS_DIR from the user-dirs.dirs
    // file of the settings root, else from the environment, else
    // $HOME/Documents.
    static std::string GetDocumentsFolder();

    // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
    static std::string GetConfigFolder();

    // The game's settings folder: the config folder plus the game's folder.
    static std::string GetSettingsFolder();

    // $TMPDIR when it is an absolute path, else "/tmp/"; ends with '/'.
    static std::string GetTemporaryFolder();
};

} // namespace GAME
