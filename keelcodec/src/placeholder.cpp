namespace keelcodec {}
