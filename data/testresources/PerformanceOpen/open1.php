<?php
// File 1 opened in one go with the others.
class Opened1
{
    public function name()
    {
        return "opened 1";
    }
}
