namespace corvel {}
