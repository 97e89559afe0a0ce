namespace corvel_core {}
