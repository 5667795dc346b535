// DataBuilder SOURCE OUTPUT: builds an installation folder from text sources.
#include <cstdio>
#include <string>

#include "DataBuilder/DemoDataBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: DataBuilder SOURCE-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    GAME::DemoDataBuilder builder;
    std::string error;
    if (!builder.Build(argv[1], argv[2], error))
    {
        std::fprintf(stderr, "DataBuilder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
